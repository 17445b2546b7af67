// The security audit: which stored values are empty, weak or held by more than one item.
import type { Credential } from "../vault/store";
import { characterClasses } from "../generator/strength";

export interface AuditVerdict {
  isWeak: boolean;
  /** One of the reason texts below, or "" when the value is not weak. */
  reason: string;
}

const NO_VALUE_REASON = "No password / token";
const COMMON_REASON = "Common / insecure password";
const SHORT_REASON = "Short password (< 10 chars)";
const LOW_COMPLEXITY_REASON = "Low complexity (missing uppercase, numbers, or symbols)";
const REUSED_REASON = "Reused Password";

const MIN_LENGTH = 10;
const MIN_CLASSES = 3;

/** Compared against the value lower-cased. */
const commonPasswords: ReadonlySet<string> = new Set([
  "123456",
  "12345678",
  "123456789",
  "1234567890",
  "password",
  "admin",
  "qwerty",
  "12345",
  "pass123",
  "admin123",
  "tavrene",
  "selvaris",
]);

/** The weakness rule; the first rule that applies gives the reason. Reuse is judged elsewhere. */
export function auditValue(value: string | null | undefined): AuditVerdict {
  if (!value) return { isWeak: true, reason: NO_VALUE_REASON };
  if (commonPasswords.has(value.toLowerCase())) return { isWeak: true, reason: COMMON_REASON };
  // UTF-16 code units, as stored: a character outside the BMP counts twice.
  if (value.length < MIN_LENGTH) return { isWeak: true, reason: SHORT_REASON };
  if (characterClasses(value) < MIN_CLASSES) return { isWeak: true, reason: LOW_COMPLEXITY_REASON };
  return { isWeak: false, reason: "" };
}

/** The non-empty values that more than one item of the list holds, compared exactly. */
export function reusedValues(items: readonly Credential[]): Set<string> {
  const seen = new Set<string>();
  const reused = new Set<string>();
  for (const item of items) {
    const value = item.value;
    if (!value) continue;
    if (seen.has(value)) reused.add(value);
    else seen.add(value);
  }
  return reused;
}

/** An item's risk reasons for its value, without and with reuse; kept while the value stays. */
interface ItemRisk {
  value: string;
  alone: readonly string[];
  reused: readonly string[];
}

// Every refresh audits the whole list; an unchanged value is judged once.
const risks = new WeakMap<Credential, ItemRisk>();
const NO_VALUE: readonly string[] = Object.freeze([NO_VALUE_REASON]);

/**
 * What a card's risk line reports: an empty value alone, otherwise the weakness reason first
 * and reuse second. Empty exactly when the item is not in the audit list.
 */
export function riskReasons(item: Credential, reused: ReadonlySet<string>): readonly string[] {
  const value = item.value;
  if (!value) return NO_VALUE;
  let known = risks.get(item);
  if (!known || known.value !== value) {
    const verdict = auditValue(value);
    const weak = verdict.isWeak ? [verdict.reason] : [];
    known = { value, alone: Object.freeze(weak), reused: Object.freeze([...weak, REUSED_REASON]) };
    risks.set(item, known);
  }
  return reused.has(value) ? known.reused : known.alone;
}

/** The items that need attention, in list order. */
export function auditList(items: readonly Credential[], reused: ReadonlySet<string> = reusedValues(items)): Credential[] {
  return items.filter((item) => riskReasons(item, reused).length > 0);
}
