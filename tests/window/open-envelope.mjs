// Opens a stored envelope with Node's own PBKDF2/AES-GCM, independent of the page's code.
// Usage: node open-envelope.mjs SECRET < envelope.json; prints the sealed text, fails otherwise.
import { createDecipheriv, pbkdf2Sync } from "node:crypto";
import { readFileSync } from "node:fs";

const env = JSON.parse(readFileSync(0, "utf8"));
const body = Buffer.from(env.ciphertext, "base64");
const key = pbkdf2Sync(Buffer.from(process.argv[2], "utf8"), Buffer.from(env.salt, "base64"), 100000, 32, "sha256");
const decipher = createDecipheriv("aes-256-gcm", key, Buffer.from(env.iv, "base64"));
decipher.setAuthTag(body.subarray(body.length - 16));
process.stdout.write(Buffer.concat([decipher.update(body.subarray(0, body.length - 16)), decipher.final()]).toString("utf8"));
