// An implementation of the envelope format on Node's own crypto, independent of the page's
// Web Crypto code, to check that the two agree byte for byte.
import { createCipheriv, createDecipheriv, pbkdf2Sync, randomBytes } from "node:crypto";

export interface NodeEnvelope {
  salt: string;
  iv: string;
  ciphertext: string;
}

const TAG_BYTES = 16;

function sealingKey(secret: string, salt: Buffer): Buffer {
  return pbkdf2Sync(Buffer.from(secret, "utf8"), salt, 100000, 32, "sha256");
}

/** Seals like the page does; the salt and IV lengths can be varied to probe the reader. */
export function nodeSeal(text: string, secret: string, opts: { saltBytes?: number; ivBytes?: number } = {}): NodeEnvelope {
  const salt = randomBytes(opts.saltBytes ?? 16);
  const iv = randomBytes(opts.ivBytes ?? 12);
  const cipher = createCipheriv("aes-256-gcm", sealingKey(secret, salt), iv);
  const body = Buffer.concat([cipher.update(text, "utf8"), cipher.final(), cipher.getAuthTag()]);
  return { salt: salt.toString("base64"), iv: iv.toString("base64"), ciphertext: body.toString("base64") };
}

/** Opens an envelope (its JSON text or the parsed record); throws on any failure. */
export function nodeOpen(envelope: string | NodeEnvelope, secret: string): string {
  const env: NodeEnvelope = typeof envelope === "string" ? JSON.parse(envelope) : envelope;
  const salt = Buffer.from(env.salt, "base64");
  const iv = Buffer.from(env.iv, "base64");
  const body = Buffer.from(env.ciphertext, "base64");
  if (body.length < TAG_BYTES) throw new Error("ciphertext shorter than the tag");
  const decipher = createDecipheriv("aes-256-gcm", sealingKey(secret, salt), iv);
  decipher.setAuthTag(body.subarray(body.length - TAG_BYTES));
  return Buffer.concat([decipher.update(body.subarray(0, body.length - TAG_BYTES)), decipher.final()]).toString("utf8");
}
