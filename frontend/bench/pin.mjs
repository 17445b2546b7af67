// PIN flow latency against the key derivations it must pay, in Chromium on the built page.
// Figures, not a test: (fourth digit -> workspace shown - 150 ms) / (two derivations), target
// <= 1.2; first run: (fourth digit of the confirmation -> key shown - 150 ms) / (three derivations).
// Run `npm run build` first, then `npm run bench`.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, resolve } from "node:path";
import { chromium } from "playwright-core";

const DIST = resolve(import.meta.dirname, "../dist");
const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 15);
const FIRST_RUNS = 9;
// Each attempt starts on an idle page: the lock's fades and notification have settled.
const IDLE_MS = 500;
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".png": "image/png" };

const server = createServer(async (req, res) => {
  const path = new URL(req.url ?? "/", "http://x").pathname;
  const rel = normalize(path === "/" ? "/index.html" : path).replace(/^([/\\])+/, "");
  try {
    const body = await readFile(join(DIST, rel));
    res.writeHead(200, { "content-type": TYPES[extname(rel)] ?? "application/octet-stream" }).end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--no-first-run"], // a fresh incognito profile each run,
});

try {
  const context = await browser.newContext();
  await context.route("**/*", (route) => (route.request().url().startsWith(base) ? route.continue() : route.abort()));
  const page = await context.newPage();
  await page.goto(base);
  await page.waitForFunction(() => document.getElementById("login-title-text")?.textContent === "Create Master PIN");

  // In the page: type a PIN by key events and time the fourth digit to the given element's "active".
  const timeEntry = (pin, shownId) =>
    page.evaluate(
      ([digits, id]) =>
        new Promise((done) => {
          const target = document.getElementById(id);
          let start = 0;
          const seen = new MutationObserver(() => {
            if (!target.classList.contains("active")) return;
            seen.disconnect();
            done(performance.now() - start);
          });
          seen.observe(target, { attributes: true, attributeFilter: ["class"] });
          for (const key of digits) {
            start = performance.now();
            document.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true }));
          }
        }),
      [pin, shownId],
    );

  const deriveMs = (count) =>
    page.evaluate(async (n) => {
      const t0 = performance.now();
      for (let i = 0; i < n; i++) {
        const base = await crypto.subtle.importKey("raw", new TextEncoder().encode("2580"), "PBKDF2", false, ["deriveKey"]);
        await crypto.subtle.deriveKey(
          { name: "PBKDF2", salt: crypto.getRandomValues(new Uint8Array(16)), iterations: 100000, hash: "SHA-256" },
          base,
          { name: "AES-GCM", length: 256 },
          false,
          ["encrypt", "decrypt"],
        );
      }
      return performance.now() - t0;
    }, count);

  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

  // First runs from an empty store, each on a fresh page load; the last one stays for the unlocks.
  const firstRuns = [];
  for (let i = 0; i < FIRST_RUNS; i++) {
    if (i > 0) {
      await page.evaluate(() => localStorage.clear());
      await page.reload();
      await page.waitForFunction(() => document.getElementById("login-title-text")?.textContent === "Create Master PIN");
    }
    await page.keyboard.type("2580");
    await page.waitForFunction(() => document.getElementById("login-title-text")?.textContent === "Confirm PIN");
    await page.waitForTimeout(IDLE_MS);
    firstRuns.push(await timeEntry("2580", "emergency-key-modal"));
  }
  await page.click("#btn-confirm-emergency-key");

  const unlocks = [];
  const pairs = [];
  for (let i = 0; i < ROUNDS; i++) {
    await page.click("#btn-lock");
    await page.waitForTimeout(IDLE_MS);
    unlocks.push(await timeEntry("2580", "app-container"));
    pairs.push(await deriveMs(2));
  }
  const triple = [];
  for (let i = 0; i < FIRST_RUNS; i++) triple.push(await deriveMs(3));

  const timer = [];
  for (let i = 0; i < 9; i++) timer.push(await page.evaluate(() => new Promise((ok) => { const t = performance.now(); setTimeout(() => ok(performance.now() - t), 150); })));

  const fmt = (x) => x.toFixed(1).padStart(7);
  const min = (xs) => Math.min(...xs);
  const row = (name, flow, derive, n) => {
    for (const [label, pick] of [["median", median], ["best", min]]) {
      const ratio = (pick(flow) - 150) / pick(derive);
      console.log(`  ${name.padEnd(10)} ${label.padEnd(6)} flow ${fmt(pick(flow))}  ${n} derivations ${fmt(pick(derive))}  ratio ${ratio.toFixed(2)}`);
    }
  };
  console.log(`Chromium ${browser.version()}: ${ROUNDS} unlocks, ${FIRST_RUNS} first runs; ms; target ratio <= 1.2`);
  row("unlock", unlocks, pairs, "two  ");
  row("first run", firstRuns, triple, "three");
  console.log(`  a bare 150 ms timer fires after ${fmt(median(timer))} (median)`);
} finally {
  await browser.close();
  server.close();
}
