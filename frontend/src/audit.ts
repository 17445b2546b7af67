// The security audit: which stored values are empty, weak or held by more than one item.
import type { Credential } from "./store";
import { characterClasses } from "./strength";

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

// Each item's verdict while its value stays the same: every refresh audits the whole list.
const verdicts = new WeakMap<Credential, { value: string; verdict: AuditVerdict }>();

function itemVerdict(item: Credential & { value: string }): AuditVerdict {
  const known = verdicts.get(item);
  if (known && known.value === item.value) return known.verdict;
  const verdict = auditValue(item.value);
  verdicts.set(item, { value: item.value, verdict });
  return verdict;
}

/**
 * What a card's risk line reports: an empty value alone, otherwise the weakness reason first
 * and reuse second. Empty exactly when the item is not in the audit list.
 */
export function riskReasons(item: Credential, reused: ReadonlySet<string>): string[] {
  if (!item.value) return [NO_VALUE_REASON];
  const reasons: string[] = [];
  const verdict = itemVerdict(item as Credential & { value: string });
  if (verdict.isWeak) reasons.push(verdict.reason);
  if (reused.has(item.value)) reasons.push(REUSED_REASON);
  return reasons;
}

/** The items that need attention, in list order. */
export function auditList(items: readonly Credential[], reused: ReadonlySet<string> = reusedValues(items)): Credential[] {
  return items.filter((item) => riskReasons(item, reused).length > 0);
}
