// PIN flow latency against the key derivations it must pay, on the built page, in Chromium and
// (when MiniBrowser is installed) in WebKitGTK, the engine of the real window. Figures, not a
// test; target <= 1.2 for both ratios:
//   unlock:    (fourth digit -> workspace shown - 150 ms) / (two derivations)
//   first run: (fourth digit of the confirmation -> key shown - 150 ms) / (three derivations)
// The page runs in a same-origin frame of a small harness page that drives it by key events
// and posts its figures back. Run `npm run build` first, then `npm run bench`.
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { extname, join, normalize, resolve } from "node:path";
import { chromium } from "playwright-core";

const DIST = resolve(import.meta.dirname, "../dist");
const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 15);
const FIRST_RUNS = 9;
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".png": "image/png" };

/** Runs in the harness page: drives the app in its frame and returns the samples, in ms. */
async function harness({ rounds, firstRuns }) {
  const frame = document.querySelector("iframe");
  const idle = (ms) => new Promise((ok) => setTimeout(ok, ms));
  const app = () => frame.contentDocument;
  const until = async (cond) => {
    while (!cond()) await idle(5);
  };
  const load = async () => {
    frame.contentWindow.localStorage.clear();
    await new Promise((ok) => {
      frame.onload = ok;
      frame.src = "/?" + Math.random();
    });
    await until(() => app().getElementById("login-title-text")?.textContent === "Create Master PIN");
  };
  const type = (pin) => {
    for (const key of pin) app().dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true }));
  };
  // Time from the fourth digit to the element getting "active"; starts on a settled page.
  const timeEntry = async (pin, id) => {
    await idle(500);
    const doc = app();
    const target = doc.getElementById(id);
    return new Promise((done) => {
      let start = 0;
      const seen = new MutationObserver(() => {
        if (!target.classList.contains("active")) return;
        seen.disconnect();
        done(performance.now() - start);
      });
      seen.observe(target, { attributes: true, attributeFilter: ["class"] });
      for (const key of pin) {
        start = performance.now();
        doc.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true }));
      }
    });
  };
  const derive = async (n) => {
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
  };

  const out = { firstRuns: [], three: [], unlocks: [], two: [] };
  for (let i = 0; i < firstRuns; i++) {
    await load();
    type("2580");
    await until(() => app().getElementById("login-title-text").textContent === "Confirm PIN");
    out.firstRuns.push(await timeEntry("2580", "emergency-key-modal"));
    out.three.push(await derive(3));
  }
  app().getElementById("btn-confirm-emergency-key").click();
  for (let i = 0; i < rounds; i++) {
    app().getElementById("btn-lock").click();
    out.unlocks.push(await timeEntry("2580", "app-container"));
    out.two.push(await derive(2));
  }
  return out;
}

const HARNESS = `<!doctype html><meta charset="utf-8"><iframe style="width:1280px;height:800px"></iframe>
<script>
${harness.toString()}
harness(${JSON.stringify({ rounds: ROUNDS, firstRuns: FIRST_RUNS })})
  .then((r) => fetch("/result", { method: "POST", body: JSON.stringify(r) }))
  .catch((e) => fetch("/result", { method: "POST", body: JSON.stringify({ error: String(e) }) }));
</script>`;

let report = () => {};
const server = createServer(async (req, res) => {
  const path = new URL(req.url ?? "/", "http://x").pathname;
  if (path === "/result") {
    let body = "";
    for await (const chunk of req) body += chunk;
    res.end();
    return report(JSON.parse(body));
  }
  if (path === "/bench.html") return res.writeHead(200, { "content-type": "text/html" }).end(HARNESS);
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
const nextResult = () => new Promise((ok) => (report = ok));

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fmt = (x) => x.toFixed(1).padStart(7);
function print(engine, r) {
  if (r.error) return console.log(`${engine}: failed: ${r.error}`);
  console.log(`${engine}: ${ROUNDS} unlocks, ${FIRST_RUNS} first runs; medians in ms; target ratio <= 1.2`);
  for (const [name, flow, derive, n] of [
    ["unlock", r.unlocks, r.two, "two  "],
    ["first run", r.firstRuns, r.three, "three"],
  ]) {
    const ratio = (median(flow) - 150) / median(derive);
    console.log(`  ${name.padEnd(9)} flow ${fmt(median(flow))}   ${n} derivations ${fmt(median(derive))}   ratio ${ratio.toFixed(2)}`);
  }
}

try {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--no-first-run"],
  });
  const context = await browser.newContext();
  await context.route("**/*", (route) => (route.request().url().startsWith(base) ? route.continue() : route.abort()));
  const result = nextResult();
  await (await context.newPage()).goto(base + "bench.html");
  print(`Chromium ${browser.version()}`, await result);
  await browser.close();

  if (existsSync(MINIBROWSER)) {
    const result = nextResult();
    // Its own display and profile; the web-font request fails offline like everywhere else.
    const child = spawn("xvfb-run", ["-a", MINIBROWSER, "--private", base + "bench.html"], { stdio: "ignore", detached: true });
    const timeout = setTimeout(() => report({ error: "no figures within 120 s" }), 120_000);
    print("WebKitGTK (MiniBrowser)", await result);
    clearTimeout(timeout);
    process.kill(-child.pid, "SIGTERM");
  } else {
    console.log("WebKitGTK: MiniBrowser not installed, skipped");
  }
} finally {
  server.close();
}
