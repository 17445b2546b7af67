// The strength meter's rating of a value. No DOM.

export type StrengthLevel = "weak" | "medium" | "strong";

export interface StrengthRating {
  score: number;
  level: StrengthLevel;
  text: string;
}

/**
 * One point each: at least 8 units long, at least 12, an ASCII capital, an ASCII small letter,
 * an ASCII digit, anything else. Length counts UTF-16 code units.
 */
export function strengthScore(value: string): number {
  let score = 0;
  if (value.length >= 8) score++;
  if (value.length >= 12) score++;
  if (/[A-Z]/.test(value)) score++;
  if (/[a-z]/.test(value)) score++;
  if (/[0-9]/.test(value)) score++;
  if (/[^A-Za-z0-9]/.test(value)) score++;
  return score;
}

export function rateValue(value: string): StrengthRating {
  const score = strengthScore(value);
  if (score >= 5) return { score, level: "strong", text: "Fuerte (Segura)" };
  if (score >= 3) return { score, level: "medium", text: "Media" };
  return { score, level: "weak", text: "Débil" };
}
