import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { vi } from "vitest";
import type { Credential } from "../../src/vault/store";

const INDEX = readFileSync(resolve(import.meta.dirname, "../../index.html"), "utf8");

type Listener = [EventTarget, string, EventListenerOrEventListenerObject | null, unknown];
const pageListeners: Listener[] = [];
let tracking = false;

/** document and window outlive a boot in jsdom; the previous page's handlers must go with it. */
function forgetPageListeners(): void {
  if (!tracking) {
    tracking = true;
    for (const target of [document, window] as EventTarget[]) {
      const add = target.addEventListener.bind(target);
      target.addEventListener = (type: string, fn: EventListenerOrEventListenerObject | null, o?: unknown) => {
        pageListeners.push([target, type, fn, o]);
        add(type, fn, o as AddEventListenerOptions);
      };
    }
  }
  for (const [target, type, fn, o] of pageListeners.splice(0)) {
    target.removeEventListener(type, fn, o as EventListenerOptions);
  }
}

export interface BootOptions {
  /** Storage contents before the page starts. */
  storage?: Record<string, string>;
  /** The system colour-scheme preference. */
  prefersDark?: boolean;
  /** Leave DOMContentLoaded to the test. */
  deferStart?: boolean;
  /** Changes to the parsed page before its script runs (e.g. elements taken out). */
  editPage?: (doc: Document) => void;
}

/**
 * Loads index.html into jsdom and runs the page's script from scratch, as a fresh
 * page load would: module state, element table and handlers are all new.
 */
export async function bootPage(opts: BootOptions = {}): Promise<void> {
  vi.resetModules();
  forgetPageListeners();
  localStorage.clear();
  for (const [k, v] of Object.entries(opts.storage ?? {})) localStorage.setItem(k, v);
  const doc = new DOMParser().parseFromString(INDEX, "text/html");
  doc.querySelectorAll("script").forEach((s) => s.remove());
  opts.editPage?.(doc);
  // A new <html> would keep the old document's listeners; replace contents and attributes instead.
  const root = document.documentElement;
  for (const a of Array.from(root.attributes)) root.removeAttribute(a.name);
  for (const a of Array.from(doc.documentElement.attributes)) root.setAttribute(a.name, a.value);
  root.innerHTML = doc.documentElement.innerHTML;
  const dark = opts.prefersDark ?? true;
  window.matchMedia = ((query: string) => ({
    matches: query.includes("dark") ? dark : !dark,
    media: query,
    onchange: null,
    addListener: () => {},
    removeListener: () => {},
    addEventListener: () => {},
    removeEventListener: () => {},
    dispatchEvent: () => false,
  })) as typeof window.matchMedia;
  await import("../../src/main");
  if (!opts.deferStart) document.dispatchEvent(new Event("DOMContentLoaded"));
}

/** The state an unlock leaves, without the derivations or the workspace; gives the page's state. */
export async function unlockedState(items: Credential[], pin: string) {
  const { state } = await import("../../src/vault/store");
  Object.assign(state, { isAuthenticated: true, currentPIN: pin, items: structuredClone(items) });
  return state;
}

/** An open vault as an unlock leaves it, without the derivations; gives the page's state. */
export async function showOpenVault(items: Credential[], pin: string) {
  const state = await unlockedState(items, pin);
  (await import("../../src/unlock/lock")).showWorkspace();
  return state;
}
