import { state, type FilterCategory } from "./store";

/** Recounts, filters and rebuilds the workspace after every change. */
export function refreshWorkspace(): void {
  // Nothing to render yet: the category, search and audit view fills this in.
}

/** Shows one category of the workspace. */
export function selectCategory(category: FilterCategory): void {
  state.filteredCategory = category;
  refreshWorkspace();
}
