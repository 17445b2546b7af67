// The strength meter's rating of a value. No DOM.

export type StrengthLevel = "weak" | "medium" | "strong";

export interface StrengthRating {
  score: number;
  level: StrengthLevel;
  text: string;
}

/** Number of classes among ASCII lower, ASCII upper, ASCII digits and everything else. */
export function characterClasses(value: string): number {
  let lower = 0;
  let upper = 0;
  let digit = 0;
  let other = 0;
  for (const ch of value) {
    if (ch >= "a" && ch <= "z") lower = 1;
    else if (ch >= "A" && ch <= "Z") upper = 1;
    else if (ch >= "0" && ch <= "9") digit = 1;
    else other = 1;
  }
  return lower + upper + digit + other;
}

/**
 * One point each: at least 8 units long, at least 12, and each character class present.
 * Length counts UTF-16 code units.
 */
export function strengthScore(value: string): number {
  let score = characterClasses(value);
  if (value.length >= 8) score++;
  if (value.length >= 12) score++;
  return score;
}

export function rateValue(value: string): StrengthRating {
  const score = strengthScore(value);
  if (score >= 5) return { score, level: "strong", text: "Fuerte (Segura)" };
  if (score >= 3) return { score, level: "medium", text: "Media" };
  return { score, level: "weak", text: "Débil" };
}
