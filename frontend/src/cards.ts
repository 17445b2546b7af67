// The credential cards of the grid and their reveal, copy, edit and delete buttons.
import { riskReasons } from "./audit";
import { copyToClipboard } from "./clipboard";
import { deleteCredential, openEditor } from "./editor";
import { els } from "./elements";
import { escapeHtml, type Escapable } from "./escape";
import type { Credential } from "./store";
import { websiteAddress, websiteLabel } from "./website-link";
import { fieldText } from "./workspace-model";

const MASK = "••••••••";

/**
 * An item's text as markup. The parser turns a bare CR into LF, so a CR is written as a
 * reference: a value imported with CR LF inside it copies back exactly as stored.
 */
function itemText(value: Escapable): string {
  return escapeHtml(value).replace(/\r/g, "&#13;");
}

function icon(classes: string, paths: string): string {
  return (
    `<svg class="${classes}" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" ` +
    `stroke-linecap="round" stroke-linejoin="round" aria-hidden="true">${paths}</svg>`
  );
}

const PATHS = {
  padlock: '<rect x="3" y="11" width="18" height="11" rx="2"/><path d="M7 11V7a5 5 0 0 1 10 0v4"/>',
  key: '<circle cx="7.5" cy="15.5" r="5.5"/><path d="m21 2-9.6 9.6M15.5 7.5l3 3L22 7l-3-3"/>',
  database:
    '<ellipse cx="12" cy="5" rx="9" ry="3"/><path d="M3 5v14c0 1.66 4 3 9 3s9-1.34 9-3V5"/>' +
    '<path d="M3 12c0 1.66 4 3 9 3s9-1.34 9-3"/>',
  pencil: '<path d="M17 3a2.85 2.83 0 1 1 4 4L7.5 20.5 2 22l1.5-5.5Z"/><path d="m15 5 4 4"/>',
  trash:
    '<path d="M3 6h18"/><path d="M19 6v14a2 2 0 0 1-2 2H7a2 2 0 0 1-2-2V6"/>' +
    '<path d="M8 6V4a2 2 0 0 1 2-2h4a2 2 0 0 1 2 2v2"/><line x1="10" y1="11" x2="10" y2="17"/><line x1="14" y1="11" x2="14" y2="17"/>',
  clipboard:
    '<rect x="8" y="2" width="8" height="4" rx="1"/>' +
    '<path d="M16 4h2a2 2 0 0 1 2 2v14a2 2 0 0 1-2 2H6a2 2 0 0 1-2-2V6a2 2 0 0 1 2-2h2"/>',
  eye: '<path d="M2 12s3.5-7 10-7 10 7 10 7-3.5 7-10 7S2 12 2 12z"/><circle cx="12" cy="12" r="3"/>',
  eyeOff:
    '<path d="M9.9 4.24A9.1 9.1 0 0 1 12 4c6.5 0 10 8 10 8a18.5 18.5 0 0 1-2.16 3.19"/>' +
    '<path d="M6.61 6.61A13.5 13.5 0 0 0 2 12s3.5 8 10 8a9.7 9.7 0 0 0 5.39-1.61"/>' +
    '<path d="M14.12 14.12a3 3 0 1 1-4.24-4.24"/><line x1="2" y1="2" x2="22" y2="22"/>',
  external:
    '<path d="M18 13v6a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V8a2 2 0 0 1 2-2h6"/>' +
    '<polyline points="15 3 21 3 21 9"/><line x1="10" y1="14" x2="21" y2="3"/>',
  warning:
    '<path d="M10.29 3.86 1.82 18a2 2 0 0 0 1.71 3h16.94a2 2 0 0 0 1.71-3L13.71 3.86a2 2 0 0 0-3.42 0z"/>' +
    '<line x1="12" y1="9" x2="12" y2="13"/><line x1="12" y1="17" x2="12.01" y2="17"/>',
};

const OPEN_EYE = icon("w-4 h-4 eye-icon-open", PATHS.eye);
const CLOSED_EYE = icon("w-4 h-4 eye-icon-closed", PATHS.eyeOff);

type Layout = "password" | "apikey" | "database";

function layoutOf(kind: string): Layout {
  return kind === "password" || kind === "apikey" ? kind : "database";
}

const KIND_LOOK: Record<Layout, { icon: string; tag: string }> = {
  password: { icon: PATHS.padlock, tag: "Web Login" },
  apikey: { icon: PATHS.key, tag: "API Keys / Tokens" },
  database: { icon: PATHS.database, tag: "Base of Datos" },
};

const SECRET_LABELS: Record<Layout, { label: string; reveal: string; copy: string }> = {
  password: { label: "Password", reveal: "Mostrar valor", copy: "Copiar" },
  apikey: { label: "API Keys / Tokens", reveal: "Mostrar valor", copy: "Copiar" },
  database: { label: "Contraseña DB", reveal: "Show password", copy: "Copy Password" },
};

/** Whether a port is shown: neither absent, null, 0 nor the empty text. */
function portText(port: Credential["dbPort"]): string {
  if (port === undefined || port === null || port === 0 || port === "") return "";
  return String(port);
}

function plainField(label: string, idPrefix: string, id: string, value: string, copyTip: string, small = false, extra = ""): string {
  const spanId = itemText(idPrefix + id);
  return (
    `<div class="card-field${extra}"><span class="field-label">${label}</span>` +
    `<div class="field-value-wrapper"><span class="field-value" id="${spanId}">${itemText(value)}</span>` +
    `<button type="button" class="field-btn" data-copy="${spanId}" title="${copyTip}">` +
    `${icon(small ? "w-3.5 h-3.5" : "w-4 h-4", PATHS.clipboard)}</button></div></div>`
  );
}

function secretField(layout: Layout, item: Credential): string {
  const labels = SECRET_LABELS[layout];
  const spanId = itemText(`val-pwd-${item.id}`);
  return (
    `<div class="card-field"><span class="field-label">${labels.label}</span>` +
    `<div class="field-value-wrapper">` +
    `<span class="field-value masked" id="${spanId}" data-password="${itemText(fieldText(item.value))}">${MASK}</span>` +
    `<div class="field-actions">` +
    `<button type="button" class="field-btn btn-toggle-pwd" data-target="${spanId}" title="${labels.reveal}">${OPEN_EYE}</button>` +
    `<button type="button" class="field-btn btn-copy-pwd" data-target="${spanId}" title="${labels.copy}">` +
    `${icon("w-4 h-4", PATHS.clipboard)}</button>` +
    `</div></div></div>`
  );
}

function fieldsMarkup(layout: Layout, item: Credential): string {
  const username = fieldText(item.username);
  if (layout === "password" || layout === "apikey") {
    const label = layout === "password" ? "Usuario" : "Usuario / Identificador";
    const user = username ? plainField(label, "val-user-", item.id, username, "Copiar") : "";
    return user + secretField(layout, item);
  }
  const port = portText(item.dbPort);
  const host = fieldText(item.dbHost) + (port ? `:${port}` : "");
  return (
    plainField("Host / IP", "val-host-", item.id, host, "Copy Host") +
    '<div class="form-row">' +
    plainField("Esquema / BD", "val-db-", item.id, fieldText(item.dbName), "Copiar Nombre BD", true, " flex-1") +
    plainField("Usuario", "val-dbuser-", item.id, fieldText(item.dbUser), "Copy Username DB", true, " flex-1") +
    "</div>" +
    secretField(layout, item)
  );
}

function cardMarkup(item: Credential, reasons: string[]): string {
  const layout = layoutOf(item.type);
  const look = KIND_LOOK[layout];
  const id = itemText(item.id);
  const title = itemText(fieldText(item.title));
  const website = fieldText(item.website);
  const notes = fieldText(item.notes);
  let html = "";
  if (reasons.length > 0) {
    html +=
      `<div class="card-security-alert">${icon("w-4 h-4 text-warning inline mr-1", PATHS.warning)}` +
      `<span><b>Riesgo:</b> ${reasons.map(escapeHtml).join(" • ")}</span></div>`;
  }
  html +=
    `<div class="card-header-info">` +
    `<div class="card-icon-container">${icon("w-5 h-5", look.icon)}</div>` +
    `<div class="card-title-area"><h4 class="card-title" title="${title}">${title}</h4>` +
    `<span class="card-type-tag">${look.tag}</span></div>` +
    `<div class="card-actions-top">` +
    `<button type="button" class="card-action-btn-mini btn-edit-item" data-id="${id}" title="Editar">${icon("w-4 h-4", PATHS.pencil)}</button>` +
    `<button type="button" class="card-action-btn-mini danger btn-delete-item" data-id="${id}" title="Eliminar">${icon("w-4 h-4", PATHS.trash)}</button>` +
    `</div></div>`;
  if (layout !== "database" && website) {
    html +=
      `<a class="card-website-link" href="${itemText(websiteAddress(website))}" target="_blank" rel="noopener noreferrer">` +
      `${icon("w-3.5 h-3.5 inline mr-1", PATHS.external)}${itemText(websiteLabel(website))}</a>`;
  }
  html += `<div class="card-fields-list">${fieldsMarkup(layout, item)}</div>`;
  if (notes) {
    const escaped = itemText(notes);
    html += `<div class="card-notes" title="${escaped}">${escaped}</div>`;
  }
  return html;
}

/**
 * Rebuilds the grid whole from the shown list; every value starts masked again. `reused` comes
 * from the whole list: a value reused by an item that is filtered out still counts.
 */
export function renderCards(list: readonly Credential[], reused: ReadonlySet<string>): void {
  const grid = els.credentialsGrid;
  grid.replaceChildren();
  for (const item of list) {
    const card = document.createElement("div");
    card.setAttribute("class", `credential-card card-${item.type}`);
    card.setAttribute("data-id", item.id);
    card.innerHTML = cardMarkup(item, riskReasons(item, reused));
    grid.appendChild(card);
  }
  wireCardButtons();
}

/**
 * The value span a button names, looked for in the button's own card: ids from a file need not
 * be unique, and a card's buttons must act on that card.
 */
function targetSpan(button: HTMLElement, name: string | null): HTMLElement | null {
  const card = button.closest(".credential-card");
  if (!card || name === null) return null;
  for (const span of card.querySelectorAll<HTMLElement>(".field-value")) if (span.id === name) return span;
  return null;
}

function toggleReveal(button: HTMLElement): void {
  const span = targetSpan(button, button.getAttribute("data-target"));
  if (!span) return;
  if (span.classList.contains("masked")) {
    span.textContent = span.getAttribute("data-password") ?? "";
    span.classList.remove("masked");
    button.title = "Hide password";
    button.innerHTML = CLOSED_EYE;
  } else {
    span.textContent = MASK;
    span.classList.add("masked");
    button.title = "Show password";
    button.innerHTML = OPEN_EYE;
  }
}

/** Attaches the click handlers of the buttons of the cards now in the grid. */
function wireCardButtons(): void {
  const grid = els.credentialsGrid;
  for (const button of grid.querySelectorAll<HTMLElement>(".btn-toggle-pwd")) {
    button.addEventListener("click", () => toggleReveal(button));
  }
  for (const button of grid.querySelectorAll<HTMLElement>("[data-copy]")) {
    button.addEventListener("click", () => {
      const span = targetSpan(button, button.getAttribute("data-copy"));
      if (span) copyToClipboard(span.textContent ?? "", "Valor copiado al portapapeles");
    });
  }
  for (const button of grid.querySelectorAll<HTMLElement>(".btn-copy-pwd")) {
    button.addEventListener("click", () => {
      const span = targetSpan(button, button.getAttribute("data-target"));
      if (span) copyToClipboard(span.getAttribute("data-password") ?? "", "Password copied to clipboard");
    });
  }
  for (const button of grid.querySelectorAll<HTMLElement>(".btn-edit-item")) {
    button.addEventListener("click", () => openEditor(button.getAttribute("data-id") ?? ""));
  }
  for (const button of grid.querySelectorAll<HTMLElement>(".btn-delete-item")) {
    button.addEventListener("click", () => void deleteCredential(button.getAttribute("data-id") ?? ""));
  }
}
