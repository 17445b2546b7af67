// Seals a text with Node's own PBKDF2/AES-GCM, independent of the page's code, as the page
// stores it. Usage: node seal-envelope.mjs SECRET < text; prints the envelope's JSON.
import { createCipheriv, pbkdf2Sync, randomBytes } from "node:crypto";
import { readFileSync } from "node:fs";

const salt = randomBytes(16);
const iv = randomBytes(12);
const key = pbkdf2Sync(Buffer.from(process.argv[2], "utf8"), salt, 100000, 32, "sha256");
const cipher = createCipheriv("aes-256-gcm", key, iv);
const body = Buffer.concat([cipher.update(readFileSync(0)), cipher.final(), cipher.getAuthTag()]);
process.stdout.write(JSON.stringify({ salt: salt.toString("base64"), iv: iv.toString("base64"), ciphertext: body.toString("base64") }));
