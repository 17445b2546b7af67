// generator/: the password generator and the strength meter, their rules and their panel.
//
// The editor's password generator panel and strength meter.
import { els } from "../page/elements";
import { characterPool, randomPassword } from "./generator";
import { rateValue } from "./strength";

const METER_HIDDEN = "password-strength-container hidden";

/** Shows the value field in clear or masked, with the eye icon that fits. */
export function setValueInClear(clear: boolean): void {
  const button = els.formBtnToggleVisibility;
  els.formValue.type = clear ? "text" : "password";
  button.querySelector(".eye-icon-open")?.classList.toggle("hidden", clear);
  button.querySelector(".eye-icon-closed")?.classList.toggle("hidden", !clear);
}

export function hideStrengthMeter(): void {
  els.passwordStrengthContainer.className = METER_HIDDEN;
}

/** Rates the text on the meter; an empty text hides the meter. */
export function rateStrength(text?: string | null): void {
  if (!text) {
    hideStrengthMeter();
    return;
  }
  const { level, text: label } = rateValue(text);
  els.passwordStrengthContainer.classList.remove("hidden");
  els.passwordStrengthBar.className = `password-strength-bar ${level}`;
  els.passwordStrengthText.className = `password-strength-text ${level}`;
  els.passwordStrengthText.textContent = label;
}

export function hideGenerator(): void {
  els.generatorSettings.classList.add("hidden");
  els.formBtnGenerate.textContent = "Generar";
}

export function toggleGenerator(): void {
  if (els.generatorSettings.classList.contains("hidden")) {
    els.generatorSettings.classList.remove("hidden");
    els.formBtnGenerate.textContent = "Ocultar";
    generatePassword();
  } else {
    hideGenerator();
  }
}

/** The label follows the slider, then a new value is drawn at that length. */
export function onLengthInput(): void {
  els.genLengthVal.textContent = els.genLength.value;
  generatePassword();
}

/** Fills the value field from the settings; with no class chosen it empties the field. */
export function generatePassword(): void {
  const pool = characterPool({
    upper: els.genUpper.checked,
    lower: els.genLower.checked,
    numbers: els.genNumbers.checked,
    symbols: els.genSymbols.checked,
  });
  if (pool === "") {
    els.formValue.value = "";
    rateStrength("");
    return;
  }
  const value = randomPassword(Number(els.genLength.value), pool);
  els.formValue.value = value;
  setValueInClear(true);
  // Setting the value from script raises no input event, so the meter is told here.
  rateStrength(value);
}
