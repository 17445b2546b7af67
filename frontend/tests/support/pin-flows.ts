// Helpers for the PIN flows in jsdom: a fake clock that leaves Web Crypto's real I/O alone,
// waiting on real time for derivations, key presses, and vaults sealed by Node.
import { afterEach, beforeEach, expect, vi } from "vitest";
import { nodeOpen, nodeSeal } from "./node-seal";

const realSetTimeout = globalThis.setTimeout;

/** Fakes the page's timers and clock only; crypto promises still resolve on real I/O. */
export function useFakeClock(): void {
  vi.useFakeTimers({ toFake: ["setTimeout", "setInterval", "clearTimeout", "clearInterval", "Date"] });
}

/** Every test of the file on the fake clock, with real timers and no spies left after it. */
export function fakeClockPerTest(): void {
  beforeEach(() => useFakeClock());
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });
}

/** Waits in real time until the condition holds (derivations take ~100 ms each). */
export async function until(cond: () => boolean, what = "condition"): Promise<void> {
  const deadline = performance.now() + 10_000;
  while (!cond()) {
    if (performance.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((ok) => realSetTimeout(ok, 2));
  }
}

/** One real turn of the event loop, so continuations of settled promises have run. */
export function settle(): Promise<void> {
  return new Promise((ok) => realSetTimeout(ok, 5));
}

/** Counts finished AES-GCM encryptions from now on: each seal ends with one. */
export function countSealings(): () => number {
  let done = 0;
  const encrypt = crypto.subtle.encrypt.bind(crypto.subtle);
  vi.spyOn(crypto.subtle, "encrypt").mockImplementation(async (...args) => {
    const out = await encrypt(...args);
    done++;
    return out;
  });
  return () => done;
}

export const el = <T extends HTMLElement = HTMLElement>(id: string) => document.getElementById(id) as T;
export const isActive = (id: string) => el(id).classList.contains("active");
export const entry = () => el<HTMLInputElement>("pin-hidden-input").value;
export const filledDots = () => document.querySelectorAll(".pin-dot.filled").length;

export function press(key: string, target: EventTarget = document): void {
  target.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true }));
}

export function typeKeys(keys: string, target?: EventTarget): void {
  for (const k of keys) press(k, target);
}

/** Every notification shown since the call, as "kind: message", read through the returned function. */
export function watchToasts(): () => string[] {
  const seen: string[] = [];
  const record = (node: Node) => {
    if (!(node instanceof HTMLElement) || !node.classList.contains("toast")) return;
    const kind = ["success", "error", "info"].find((k) => node.classList.contains(k));
    seen.push(`${kind}: ${node.querySelector(".toast-message")?.textContent ?? ""}`);
  };
  const take = (changes: MutationRecord[]) => changes.forEach((c) => c.addedNodes.forEach(record));
  const observer = new MutationObserver(take);
  observer.observe(el("toast-container"), { childList: true });
  return () => {
    take(observer.takeRecords());
    return [...seen];
  };
}

/** Types a PIN and lets its attempt start; the caller waits for its outcome. */
export async function enterPin(pin: string): Promise<void> {
  typeKeys(pin);
  await vi.advanceTimersByTimeAsync(150);
}

export function setField(id: string, value: string): void {
  el<HTMLInputElement>(id).value = value;
}

/** The store as plain data, to compare before and after a flow. */
export function storeSnapshot(): Record<string, string> {
  const out: Record<string, string> = {};
  for (let i = 0; i < localStorage.length; i++) {
    const k = localStorage.key(i)!;
    out[k] = localStorage.getItem(k)!;
  }
  return out;
}

export interface SealedVault {
  pin: string;
  key: string;
  items: unknown[];
  records: Record<string, string>;
}

/** A vault as the page stores it, sealed independently by Node. */
export function nodeVault(pin: string, key: string, items: unknown[], checkText: string): SealedVault {
  return {
    pin,
    key,
    items,
    records: {
      selvaris_canary: JSON.stringify(nodeSeal(checkText, pin)),
      selvaris_encrypted_db: JSON.stringify(nodeSeal(JSON.stringify(items), pin)),
      selvaris_recovery_enc: JSON.stringify(nodeSeal(pin, key)),
    },
  };
}

/** Makes the n-th localStorage write from now on refuse, like a full store; later writes succeed. */
export function refuseWrite(n: number): { writes: () => number } {
  const original = Storage.prototype.setItem;
  let count = 0;
  vi.spyOn(Storage.prototype, "setItem").mockImplementation(function (this: Storage, key: string, value: string) {
    count++;
    if (count === n) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    original.call(this, key, value);
  });
  return { writes: () => count };
}

export function expectNoDots(): void {
  expect(filledDots()).toBe(0);
  expect(document.querySelectorAll(".pin-dot.error")).toHaveLength(0);
}

/** Picks a file in the open import dialog's chooser and presses start once it has been read. */
export async function importFile(file: File): Promise<void> {
  const input = el<HTMLInputElement>("import-file-input");
  Object.defineProperty(input, "files", { value: [file], configurable: true });
  input.dispatchEvent(new Event("change"));
  await until(() => !el<HTMLButtonElement>("import-btn-submit").disabled, "the file to be read");
  el("import-btn-submit").click();
}

/**
 * Holds the next `count` key derivations (all of them by default) until the test lets them go,
 * so a flow can be stopped at any of its derivations while another starts beside it; later
 * ones run freely. Held ones go in the order they were asked.
 */
export function holdDerivations(count = Infinity): { held: () => number; releaseOne: () => void; releaseAll: () => void } {
  const held: Array<() => void> = [];
  let toHold = count;
  const derive = crypto.subtle.deriveKey.bind(crypto.subtle);
  vi.spyOn(crypto.subtle, "deriveKey").mockImplementation(async (...args) => {
    if (toHold > 0) {
      toHold--;
      await new Promise<void>((go) => held.push(go));
    }
    return derive(...args);
  });
  return {
    held: () => held.length,
    releaseOne: () => held.shift()?.(),
    releaseAll: () => {
      toHold = 0;
      for (const go of held.splice(0)) go();
    },
  };
}

/** The texts a sealed record opens to under each of the secrets; null where it does not open. */
export function openedUnder(text: string | null, secrets: string[]): Array<string | null> {
  return secrets.map((secret) => {
    try {
      return nodeOpen(text!, secret);
    } catch {
      return null;
    }
  });
}
