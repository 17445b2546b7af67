// What a credential card shows, as texts and as markup. Pure logic, no DOM.
import { escapeHtml, type Escapable } from "../page/escape";
import type { Credential } from "../vault/store";
import { websiteAddress, websiteLabel } from "./website-link";
import { fieldText } from "./workspace-model";

export const MASK = "••••••••";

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

export const OPEN_EYE = icon("w-4 h-4 eye-icon-open", PATHS.eye);
export const CLOSED_EYE = icon("w-4 h-4 eye-icon-closed", PATHS.eyeOff);

export type Layout = "password" | "apikey" | "database";

export function layoutOf(kind: string): Layout {
  return kind === "password" || kind === "apikey" ? kind : "database";
}

/**
 * The card element's class: "credential-card" and one class for the kind. A kind text from a
 * file or a backup may hold spaces, which would add classes of the page's own ("hidden",
 * "modal-overlay active") to the card; each run of characters other than letters, digits,
 * "-" and "_" becomes one "-", so the three kinds keep their own names and no other kind
 * text turns into one of them.
 */
export function cardClass(kind: unknown): string {
  return `credential-card card-${String(kind).replace(/[^\p{L}\p{Nd}_-]+/gu, "-")}`;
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

/** The reveal button's tool tip on a card just built (or masked again by a refresh). */
export function initialRevealTip(kind: string): string {
  return SECRET_LABELS[layoutOf(kind)].reveal;
}

/** The texts of a card that come from its item, unescaped; an empty text shows nothing. */
export interface CardTexts {
  layout: Layout;
  /** The risk reasons joined, or empty. */
  risk: string;
  /** The id as the edit and delete buttons carry it (an absent one as the empty text)... */
  id: string;
  /** ...and as the value spans' ids end in it (written as a template text writes it). */
  spanIdEnd: string;
  title: string;
  /** The website link's address and shown text; both empty without a link. */
  href: string;
  linkText: string;
  /** The username of a web layout; empty leaves its field out. */
  user: string;
  /** The database layout's host (with ":" and the port when one is shown), schema and user. */
  host: string;
  dbName: string;
  dbUser: string;
  value: string;
  notes: string;
}

/** Whether a port is shown: neither absent, null, 0 nor the empty text. */
function portText(port: Credential["dbPort"]): string {
  if (port === undefined || port === null || port === 0 || port === "") return "";
  return String(port);
}

/** What the card of this item shows, given its risk reasons. */
export function cardTexts(item: Credential, reasons: readonly string[]): CardTexts {
  const layout = layoutOf(item.type);
  const web = layout !== "database";
  const website = web ? fieldText(item.website) : "";
  const port = web ? "" : portText(item.dbPort);
  return {
    layout,
    risk: reasons.join(" • "),
    id: item.id == null ? "" : String(item.id),
    spanIdEnd: `${item.id}`,
    title: fieldText(item.title),
    href: website ? websiteAddress(website) : "",
    linkText: website ? websiteLabel(website) : "",
    user: web ? fieldText(item.username) : "",
    host: web ? "" : fieldText(item.dbHost) + (port ? `:${port}` : ""),
    dbName: web ? "" : fieldText(item.dbName),
    dbUser: web ? "" : fieldText(item.dbUser),
    value: fieldText(item.value),
    notes: fieldText(item.notes),
  };
}

/** The texts whose part of the card is left out when they are empty. */
export const OPTIONAL_TEXTS: readonly (keyof CardTexts)[] = ["risk", "user", "href", "notes"];

/** The parts a card has beside its layout's fixed ones: cards of one shape differ only in their texts. */
export function cardShape(texts: CardTexts): string {
  return texts.layout + OPTIONAL_TEXTS.map((name) => (texts[name] === "" ? "0" : "1")).join("");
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

function secretField(texts: CardTexts): string {
  const labels = SECRET_LABELS[texts.layout];
  const spanId = itemText(`val-pwd-${texts.spanIdEnd}`);
  return (
    `<div class="card-field"><span class="field-label">${labels.label}</span>` +
    `<div class="field-value-wrapper">` +
    `<span class="field-value masked" id="${spanId}" data-password="${itemText(texts.value)}">${MASK}</span>` +
    `<div class="field-actions">` +
    `<button type="button" class="field-btn btn-toggle-pwd" data-target="${spanId}" title="${labels.reveal}">${OPEN_EYE}</button>` +
    `<button type="button" class="field-btn btn-copy-pwd" data-target="${spanId}" title="${labels.copy}">` +
    `${icon("w-4 h-4", PATHS.clipboard)}</button>` +
    `</div></div></div>`
  );
}

function fieldsMarkup(texts: CardTexts): string {
  const { layout, spanIdEnd: id } = texts;
  if (layout === "password" || layout === "apikey") {
    const label = layout === "password" ? "Usuario" : "Usuario / Identificador";
    const user = texts.user ? plainField(label, "val-user-", id, texts.user, "Copiar") : "";
    return user + secretField(texts);
  }
  return (
    plainField("Host / IP", "val-host-", id, texts.host, "Copy Host") +
    '<div class="form-row">' +
    plainField("Esquema / BD", "val-db-", id, texts.dbName, "Copiar Nombre BD", true, " flex-1") +
    plainField("Usuario", "val-dbuser-", id, texts.dbUser, "Copy Username DB", true, " flex-1") +
    "</div>" +
    secretField(texts)
  );
}

/** The content of a card, inside its own element (which carries its class and `data-id`). */
export function cardMarkup(texts: CardTexts): string {
  const look = KIND_LOOK[texts.layout];
  const id = itemText(texts.id);
  const title = itemText(texts.title);
  let html = "";
  if (texts.risk) {
    html +=
      `<div class="card-security-alert">${icon("w-4 h-4 text-warning inline mr-1", PATHS.warning)}` +
      `<span><b>Riesgo:</b> ${escapeHtml(texts.risk)}</span></div>`;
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
  if (texts.href) {
    html +=
      `<a class="card-website-link" href="${itemText(texts.href)}" target="_blank" rel="noopener noreferrer">` +
      `${icon("w-3.5 h-3.5 inline mr-1", PATHS.external)}${itemText(texts.linkText)}</a>`;
  }
  html += `<div class="card-fields-list">${fieldsMarkup(texts)}</div>`;
  if (texts.notes) {
    const escaped = itemText(texts.notes);
    html += `<div class="card-notes" title="${escaped}">${escaped}</div>`;
  }
  return html;
}
