// Random passwords from chosen character classes. No DOM.

export const UPPERCASE = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
export const LOWERCASE = "abcdefghijklmnopqrstuvwxyz";
export const DIGITS = "0123456789";
export const SYMBOLS = "!@#$%^&*()_+-=[]{}|;:,.<>?";

export interface CharacterClasses {
  upper: boolean;
  lower: boolean;
  numbers: boolean;
  symbols: boolean;
}

/** The enabled classes joined in a fixed order: upper, lower, digits, symbols. */
export function characterPool(classes: CharacterClasses): string {
  return (
    (classes.upper ? UPPERCASE : "") +
    (classes.lower ? LOWERCASE : "") +
    (classes.numbers ? DIGITS : "") +
    (classes.symbols ? SYMBOLS : "")
  );
}

type RandomSource = (values: Uint32Array<ArrayBuffer>) => Uint32Array<ArrayBuffer>;

const platformRandom: RandomSource = (values) => crypto.getRandomValues(values);

/**
 * `length` characters drawn from the pool, one 32-bit random value each, all drawn at once.
 * The modulo leaves a skew of under 1 in 4e7 per character for pools this small: not worth
 * rejecting draws for. An empty pool gives the empty text.
 */
export function randomPassword(length: number, pool: string, random: RandomSource = platformRandom): string {
  if (pool.length === 0 || length <= 0) return "";
  const draws = random(new Uint32Array(length));
  let out = "";
  for (const value of draws) out += pool[value % pool.length];
  return out;
}
