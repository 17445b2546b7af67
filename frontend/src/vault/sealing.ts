// Sealing of texts under a secret (the PIN or an emergency key) with Web Crypto.
// Stateless: every call derives its own key; nothing is cached, since each envelope has a new salt.

/** A sealed text: three standard, padded base64 texts. */
export interface EncryptedEnvelope {
  salt: string;
  iv: string;
  ciphertext: string;
}

/** The one error every failed opening gives: a wrong secret and damaged data look alike. */
const OPEN_FAILED_MESSAGE = "Incorrect PIN or corrupted data";

const PBKDF2_ITERATIONS = 100000;
const SALT_BYTES = 16;
const IV_BYTES = 12;

const ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Char code -> six-bit value, or -1 outside the alphabet (the padding character included).
const ALPHABET_INDEX = new Int8Array(128).fill(-1);
for (let i = 0; i < ALPHABET.length; i++) ALPHABET_INDEX[ALPHABET.charCodeAt(i)] = i;

/** The platform's own encoder where it has one: a sealed vault is megabytes of ciphertext. */
type WithBase64 = Uint8Array & { toBase64?: () => string };

/** Standard padded base64 of the bytes. */
export function bytesToBase64(bytes: Uint8Array): string {
  const native = (bytes as WithBase64).toBase64;
  if (typeof native === "function") return native.call(bytes);
  let binary = "";
  // Chunked: spreading a whole large list into one call would overflow the argument stack.
  const CHUNK = 0x8000;
  for (let i = 0; i < bytes.length; i += CHUNK) {
    binary += String.fromCharCode(...bytes.subarray(i, i + CHUNK));
  }
  return btoa(binary);
}

/**
 * Forgiving base64 decoding as the web platform does it: whitespace anywhere is ignored,
 * padding may be missing, and a final partial group's leftover bits are dropped.
 */
export function base64ToBytes(text: string): Uint8Array<ArrayBuffer> {
  let data = text.replace(/[\t\n\f\r ]/g, "");
  if (data.length % 4 === 0) {
    if (data.endsWith("==")) data = data.slice(0, -2);
    else if (data.endsWith("=")) data = data.slice(0, -1);
  }
  if (data.length % 4 === 1) throw new Error("Invalid base64 text");

  const out = new Uint8Array(Math.floor((data.length * 3) / 4));
  let buffer = 0;
  let bits = 0;
  let n = 0;
  for (let i = 0; i < data.length; i++) {
    const code = data.charCodeAt(i);
    const value = code < 128 ? ALPHABET_INDEX[code]! : -1;
    if (value < 0) throw new Error("Invalid base64 text");
    buffer = ((buffer << 6) | value) & 0xffffff;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out[n++] = (buffer >> bits) & 0xff;
    }
  }
  return out;
}

/** The AES-GCM key for this secret and salt; not extractable. */
async function deriveSealingKey(secret: string, salt: BufferSource): Promise<CryptoKey> {
  const baseKey = await crypto.subtle.importKey("raw", new TextEncoder().encode(secret), "PBKDF2", false, [
    "deriveBits",
    "deriveKey",
  ]);
  return crypto.subtle.deriveKey(
    { name: "PBKDF2", salt, iterations: PBKDF2_ITERATIONS, hash: "SHA-256" },
    baseKey,
    { name: "AES-GCM", length: 256 },
    false,
    ["encrypt", "decrypt"],
  );
}

/** Seals the text under the secret with a fresh salt and IV. Platform errors pass through. */
export async function sealText(text: string, secret: string): Promise<EncryptedEnvelope> {
  const salt = crypto.getRandomValues(new Uint8Array(SALT_BYTES));
  const iv = crypto.getRandomValues(new Uint8Array(IV_BYTES));
  const key = await deriveSealingKey(secret, salt);
  const sealed = await crypto.subtle.encrypt({ name: "AES-GCM", iv }, key, new TextEncoder().encode(text));
  return { salt: bytesToBase64(salt), iv: bytesToBase64(iv), ciphertext: bytesToBase64(new Uint8Array(sealed)) };
}

function member(envelope: unknown, name: keyof EncryptedEnvelope): Uint8Array<ArrayBuffer> {
  const value = typeof envelope === "object" && envelope !== null ? (envelope as Record<string, unknown>)[name] : undefined;
  if (typeof value !== "string") throw new Error(`Envelope member ${name} is not a text`);
  return base64ToBytes(value);
}

/**
 * Opens an envelope already parsed from its JSON text. Members are found by name; the salt
 * and IV are used at whatever length they have, and only the authenticated decryption decides.
 */
export async function openEnvelope(envelope: unknown, secret: string): Promise<string> {
  try {
    const salt = member(envelope, "salt");
    const iv = member(envelope, "iv");
    const ciphertext = member(envelope, "ciphertext");
    const key = await deriveSealingKey(secret, salt);
    const plain = await crypto.subtle.decrypt({ name: "AES-GCM", iv }, key, ciphertext);
    return new TextDecoder().decode(plain);
  } catch {
    // The cause is deliberately dropped: it would tell a wrong PIN from damaged data.
    throw new Error(OPEN_FAILED_MESSAGE);
  }
}

/** The stored form of an envelope: compact JSON with exactly its three members, in order. */
export function envelopeToText(envelope: EncryptedEnvelope): string {
  return JSON.stringify({ salt: envelope.salt, iv: envelope.iv, ciphertext: envelope.ciphertext });
}
