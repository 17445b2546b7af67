const ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
const GROUPS = 4;
const GROUP_LENGTH = 4;

/** Fills a buffer with cryptographically random bytes; a seam so tests can fix the draw. */
export type RandomBytes = (bytes: Uint8Array<ArrayBuffer>) => Uint8Array<ArrayBuffer>;

const cryptoRandom: RandomBytes = (bytes) => crypto.getRandomValues(bytes);

/**
 * A new recovery key: "SELV-" and four groups of four characters. Each group is one
 * draw of four bytes, each byte taken modulo 36 with no redraw, so "A" to "D" come
 * up slightly more often than the rest (8 byte values against 7).
 */
export function newEmergencyKey(random: RandomBytes = cryptoRandom): string {
  const groups: string[] = [];
  for (let g = 0; g < GROUPS; g++) {
    const bytes = random(new Uint8Array(GROUP_LENGTH));
    let group = "";
    for (const b of bytes) group += ALPHABET[b % ALPHABET.length];
    groups.push(group);
  }
  return "SELV-" + groups.join("-");
}

/** A key as the user typed it for a reset: edges trimmed, upper case. */
export function normaliseTypedKey(typed: string): string {
  return typed.trim().toUpperCase();
}
