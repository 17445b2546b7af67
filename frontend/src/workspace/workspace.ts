// workspace/: the open vault — navigation, search, audit, cards, editor and theme.
//
// The workspace view: category navigation, counters, search box, content header and empty state.
import { renderCards } from "./cards";
import { els } from "../page/elements";
import { state, type FilterCategory } from "../vault/store";
import { CATEGORY_TITLES, workspaceView } from "./workspace-model";

/** The navigation entries with their categories; a missing entry is null. */
export function categoryEntries(): [FilterCategory, HTMLElement | null][] {
  return [
    ["all", els.navAll],
    ["password", els.navPasswords],
    ["database", els.navDatabases],
    ["apikey", els.navApiKeys],
    ["health", els.navHealth],
  ];
}

/** Recounts, audits, filters, summarises and rebuilds the grid from the whole list. */
export function refreshWorkspace(): void {
  const view = workspaceView(state.items, state.filteredCategory, state.searchQuery);
  els.countAll.textContent = String(view.total);
  els.countPasswords.textContent = String(view.counts.get("password") ?? 0);
  els.countDatabases.textContent = String(view.counts.get("database") ?? 0);
  els.countApiKeys.textContent = String(view.counts.get("apikey") ?? 0);
  els.countHealthIssues.textContent = String(view.audit.length);
  els.filtersSummary.textContent = view.summary;
  els.emptyState.classList.toggle("hidden", view.shown.length > 0);
  renderCards(view.shown, view.reused);
}

/** Shows one category; the search text stays as it is. */
export function selectCategory(category: FilterCategory): void {
  state.filteredCategory = category;
  for (const [key, entry] of categoryEntries()) entry?.classList.toggle("active", key === category);
  els.categoryTitle.textContent = CATEGORY_TITLES[category];
  refreshWorkspace();
}

/** The search box's input handler: the whole text, untrimmed, is the query. */
export function searchWorkspace(): void {
  state.searchQuery = els.searchInput.value;
  refreshWorkspace();
}
