// Vaults for the benches, made and sealed in Node, outside the page: ordinary credentials of the
// three kinds (some weak, some sharing a value, some with notes), the same for a given size,
// sealed as the page stores them, and the same records as a CSV file in the export's format.
import { createCipheriv, pbkdf2Sync, randomBytes } from "node:crypto";

export const BENCH_PIN = "2580";
/** What the page seals as its canary. */
const CHECK_TEXT = "SELVARIS_DIVIV_OK";

function seal(text, secret) {
  const salt = randomBytes(16);
  const iv = randomBytes(12);
  const key = pbkdf2Sync(Buffer.from(secret, "utf8"), salt, 100000, 32, "sha256");
  const cipher = createCipheriv("aes-256-gcm", key, iv);
  const body = Buffer.concat([cipher.update(text, "utf8"), cipher.final(), cipher.getAuthTag()]);
  return JSON.stringify({ salt: salt.toString("base64"), iv: iv.toString("base64"), ciphertext: body.toString("base64") });
}

/** A small seeded generator, so every run and engine gets the same vault. */
function random(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = Math.imul(a ^ (a >>> 15), 1 | a);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const SERVICES = ["Mail", "Bank", "Shop", "Cloud console", "Forum", "Travel", "Payroll", "Git hosting", "Chat", "News",
  "Insurance", "Library", "Music", "Video", "Photos", "Calendar", "Tickets", "Backup", "Domain", "Hosting"];
const HOSTS = ["db", "pg", "mysql", "orders", "reports", "analytics", "billing", "users"];
const NOTES = ["Shared with the team", "Rotate every quarter", "Recovery codes in the safe", "Old account, keep for records"];
const WEAK = ["password", "Summer2024", "qwerty", "letmein12", "admin123", "abcdefghijkl"];
const SYMBOLS = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789!#$%&*+-=?@";

/** `count` credentials: 60 % web logins, 25 % databases, 15 % API keys. */
export function benchItems(count, seed = 7) {
  const next = random(seed);
  const pick = (list) => list[Math.floor(next() * list.length)];
  const word = (n) => Array.from({ length: n }, () => SYMBOLS[Math.floor(next() * SYMBOLS.length)]).join("");
  const shared = Array.from({ length: 40 }, () => word(14));
  const at = Date.UTC(2024, 0, 1);
  const items = [];
  for (let i = 0; i < count; i++) {
    const roll = next();
    const value = roll < 0.07 ? pick(WEAK) : roll < 0.15 ? pick(shared) : roll < 0.16 ? "" : word(16);
    const service = pick(SERVICES);
    const kind = next();
    const item = {
      id: `ov-${word(9).toLowerCase().replace(/[^a-z0-9]/g, "x")}-${(at + i).toString(36)}`,
      type: kind < 0.6 ? "password" : kind < 0.85 ? "database" : "apikey",
      title: `${service} ${i}`,
      value,
      notes: next() < 0.3 ? pick(NOTES) : "",
    };
    if (item.type === "database") {
      const host = pick(HOSTS);
      Object.assign(item, { dbHost: `${host}-${i % 97}.internal`, dbPort: 5432, dbName: `${host}_${i % 13}`, dbUser: `svc_${host}` });
    } else {
      const site = service.toLowerCase().replace(/ /g, "");
      Object.assign(item, { website: `https://${site}${i}.example.com`, username: item.type === "apikey" && next() < 0.5 ? "" : `user${i}@example.org` });
    }
    item.updatedAt = new Date(at + i * 60_000).toISOString();
    items.push(item);
  }
  return items;
}

/** The store's records of a vault holding `count` credentials, sealed under the bench PIN. */
export function sealedVault(count) {
  const list = JSON.stringify(benchItems(count));
  return { selvaris_canary: seal(CHECK_TEXT, BENCH_PIN), selvaris_encrypted_db: seal(list, BENCH_PIN) };
}

const field = (v) => `"${String(v ?? "").replace(/"/g, '""')}"`;

/** The same kind of credentials as an export's CSV file. */
export function benchCsv(count) {
  const columns = ["title", "type", "website", "username", "password", "notes", "db_host", "db_port", "db_name", "db_user"];
  const fields = ["title", "type", "website", "username", "value", "notes", "dbHost", "dbPort", "dbName", "dbUser"];
  const rows = benchItems(count, 11).map((item) => fields.map((f) => field(item[f])).join(","));
  return [columns.join(","), ...rows].join("\n");
}
