// Steps and the one check that the tests of overlapping flows share.
import { expect } from "vitest";
import { el, openedUnder, setField, storeSnapshot } from "./pin-flows";

export function addItem(title: string): void {
  el("btn-add-item").click();
  setField("form-title", title);
  setField("form-username", "ana");
  setField("form-value", `${title}-pw`);
  el("form-btn-save").click();
}

export function changePin(pin: string): void {
  el("btn-change-pin").click();
  setField("pin-setup-1", pin);
  setField("pin-setup-2", pin);
  el("pin-setup-btn-save").click();
}

/** Fills the recovery dialog and presses its reset button; the dialog stays open. */
export function resetPin(key: string, pin: string): void {
  el("btn-forgot-pin").click();
  setField("recovery-key-input", key);
  setField("recovery-new-pin", pin);
  setField("recovery-confirm-pin", pin);
  el("btn-do-recover-pin").click();
}

export const shownKey = () => el("display-emergency-key").textContent!;

/**
 * Exactly one of the PINs opens the canary, the list and the legacy copy, and the recovery
 * record opens under one of the keys to that PIN. Gives that PIN and the stored titles.
 */
export function expectOneVault(pins: string[], keys: string[]): { pin: string; titles: string[] } {
  const stored = storeSnapshot();
  const openers = (text: string | undefined) => pins.filter((_, i) => openedUnder(text ?? null, pins)[i] !== null);
  const canaryPins = openers(stored.selvaris_canary);
  expect(canaryPins).toHaveLength(1);
  const pin = canaryPins[0]!;
  expect(openers(stored.selvaris_encrypted_db)).toEqual([pin]);
  expect(openers(stored.ov_encrypted_db)).toEqual([pin]);
  const [list, copy] = openedUnder(stored.selvaris_encrypted_db!, [pin]).concat(openedUnder(stored.ov_encrypted_db!, [pin]));
  expect(copy).toBe(list);
  expect(openedUnder(stored.selvaris_recovery_enc ?? null, keys)).toContain(pin);
  const titles = (JSON.parse(list!) as Array<{ title: string }>).map((item) => item.title);
  return { pin, titles };
}
