// The credential editor dialog: add, edit and delete.
import { confirmDialog } from "../page/confirm";
import { els } from "../page/elements";
import { hideGenerator, hideStrengthMeter, rateStrength, setValueInClear } from "../generator/generator-view";
import { notify } from "../page/notify";
import { newCredentialId, state, trySaveDiviv, type Credential } from "../vault/store";
import { refreshWorkspace } from "./workspace";

const FOCUS_DELAY_MS = 250;


type EditorKind = "password" | "database" | "apikey";

/** Texts of the three labels that change with the kind; null leaves a label as it is. */
const KIND_LABELS: Record<EditorKind, { website: string | null; username: [string, boolean] | null; value: string }> = {
  password: { website: "Sitio Web / URL", username: ["Usuario / Correo electrónico", true], value: "Password" },
  apikey: { website: "URL o Servicio (opcional)", username: ["Usuario / Identificador (opcional)", false], value: "API Keys / Tokens" },
  database: { website: null, username: null, value: "DB Password" },
};

function setLabel(id: string, text: string, marker: boolean): void {
  const label = document.getElementById(id);
  if (!label) return;
  label.textContent = text;
  if (!marker) return;
  const star = document.createElement("span");
  star.className = "required";
  star.textContent = "*";
  label.append(" ", star);
}

function selectedKind(): string {
  const checked = els.itemForm.querySelector<HTMLInputElement>('input[name="item-type"]:checked');
  return checked?.value ?? "password";
}

/** Shows the fields of the chosen kind and marks which of them the form requires. */
export function applyCredentialKind(): void {
  const kind = selectedKind();
  const isDatabase = kind === "database";
  const isApiKey = kind === "apikey";
  els.passwordFieldsContainer.classList.toggle("hidden", isDatabase);
  els.databaseFieldsContainer.classList.toggle("hidden", !isDatabase);
  els.formBtnGenerate.classList.toggle("hidden", isApiKey);
  if (isApiKey) hideGenerator();

  const labels = KIND_LABELS[isDatabase ? "database" : isApiKey ? "apikey" : "password"];
  if (labels.website !== null) setLabel("form-website-label", labels.website, false);
  if (labels.username !== null) setLabel("form-username-label", ...labels.username);
  setLabel("form-value-label", labels.value, true);

  els.formWebsite.required = false;
  els.formUsername.required = kind === "password";
  for (const field of [els.formDbHost, els.formDbName, els.formDbUser]) field.required = isDatabase;
}

export function toggleValueVisibility(): void {
  setValueInClear(els.formValue.type === "password");
}

function fillForm(item: Credential): void {
  // Also for an item that opens in the database layout, where these fields stay hidden: an
  // imported login of a kind the form has no layout for is fixed by a switch to "password",
  // which then shows its website and user name, and a save keeps them.
  els.formWebsite.value = item.website ?? "";
  els.formUsername.value = item.username ?? "";
  if (item.type === "password" || (item.type === "apikey" && els.typeApiKey)) {
    (item.type === "password" ? els.typePassword : els.typeApiKey!).checked = true;
  } else {
    els.typeDatabase.checked = true;
    els.formDbHost.value = item.dbHost ?? "";
    // A number field drops a text that is no number by itself.
    els.formDbPort.value = item.dbPort == null || item.dbPort === 0 ? "" : String(item.dbPort);
    els.formDbName.value = item.dbName ?? "";
    els.formDbUser.value = item.dbUser ?? "";
  }
  els.formTitle.value = item.title ?? "";
  els.formValue.value = item.value ?? "";
  els.formNotes.value = item.notes ?? "";
}

/**
 * Opens the editor: empty for adding, or on the stored item with that id (an item passed in is
 * looked up by its id, so a stale copy opens nothing). An id that is not stored opens nothing.
 */
export function openEditor(item?: Credential | string): void {
  const id = typeof item === "string" ? item : (item?.id ?? "");
  els.itemForm.reset();
  els.genLengthVal.textContent = els.genLength.value;
  // A reset leaves a hidden field's value alone.
  els.formItemId.value = "";
  hideStrengthMeter();
  hideGenerator();
  setValueInClear(false);

  if (id) {
    const stored = state.items.find((it) => it.id === id) ?? null;
    state.activeItemEditing = stored;
    if (!stored) return;
    els.modalTitle.textContent = "Edit Credential";
    els.formItemId.value = stored.id;
    fillForm(stored);
    applyCredentialKind();
    rateStrength(stored.value);
  } else {
    state.activeItemEditing = null;
    els.modalTitle.textContent = "Add Credential";
    els.typePassword.checked = true;
    applyCredentialKind();
  }

  els.itemModal?.classList.add("active");
  setTimeout(() => {
    // Closed again meanwhile (a lock, Escape): the focus stays where that left it.
    if (els.itemModal?.classList.contains("active")) els.formTitle.focus();
  }, FOCUS_DELAY_MS);
}

/** Hides the editor and forgets the item; the form keeps its texts until the next opening. */
export function closeEditor(): void {
  els.itemModal?.classList.remove("active");
  state.activeItemEditing = null;
}

/** The port's leading whole number ("1e3" gives 1, "80" gives 80); empty gives null. */
function parsePort(text: string): number | null {
  const digits = /^-?\d+/.exec(text);
  return digits ? Number(digits[0]) : null;
}

function buildRecord(id: string, kind: string): Credential {
  const record: Credential = {
    id,
    type: kind,
    title: els.formTitle.value.trim(),
    value: els.formValue.value,
    notes: els.formNotes.value.trim(),
    updatedAt: new Date().toISOString(),
  };
  if (kind === "database") {
    record.dbHost = els.formDbHost.value.trim();
    record.dbPort = parsePort(els.formDbPort.value);
    record.dbName = els.formDbName.value.trim();
    record.dbUser = els.formDbUser.value.trim();
  } else {
    record.website = els.formWebsite.value.trim();
    record.username = els.formUsername.value.trim();
  }
  return record;
}

/**
 * An item that opens in the database layout (a database item, or one of a kind the form has no
 * layout for, such as an imported "login") shows no website or user name; saved so, it keeps
 * them as they were. Only an import gives such an item these members, and after its first save
 * it is a "database" item: a second edit must not drop them either.
 */
function keepUnshownMembers(record: Credential, stored: Credential): void {
  if (stored.type === "password" || stored.type === "apikey" || record.type !== "database") return;
  for (const key of ["website", "username"] as const) if (stored[key] !== undefined) record[key] = stored[key];
}

/** The form's submit handler; it runs only once the form's own validation has passed. */
export async function saveCredential(event: Event): Promise<void> {
  event.preventDefault();
  // One opening stores one item: a save closes the editor, and the form keeps its texts, so a
  // second submit (Enter held or pressed twice) would store the item again.
  if (!els.itemModal?.classList.contains("active")) return;
  const editedId = els.formItemId.value;
  const record = buildRecord(editedId || newCredentialId(), selectedKind());
  let done: string | null = null;
  if (editedId) {
    const index = state.items.findIndex((it) => it.id === editedId);
    if (index !== -1) {
      keepUnshownMembers(record, state.items[index]!);
      state.items[index] = record;
      done = "Credential updated successfully";
    }
  } else {
    state.items.push(record);
    done = "Credential saved successfully";
  }
  closeEditor();
  refreshWorkspace();
  // Announced once stored: a refused save shows only its own error, and the change stays in
  // the list for a later save to store.
  if ((await trySaveDiviv()) && done) notify(done, "success");
}

/** Asks, then removes every item with that id. Nothing is asked for an id that is not stored. */
export async function deleteCredential(id: string): Promise<void> {
  const item = state.items.find((it) => it.id === id);
  if (!item) return;
  const confirmed = await confirmDialog(
    "Delete Credential",
    `Are you sure you want to delete la credencial "${item.title}"? This action cannot be undone.`,
    "Delete",
  );
  if (!confirmed) return;
  // Locked while the question was open: the list is gone and nothing could be saved.
  if (!state.isAuthenticated) return;
  state.items = state.items.filter((it) => it.id !== id);
  refreshWorkspace();
  if (await trySaveDiviv()) notify("Credential deleted", "info");
}
