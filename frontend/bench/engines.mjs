// What every page bench shares: a loopback server for the built page and a harness page, and
// runs of that harness in headless Chromium and (when installed) in WebKitGTK's MiniBrowser,
// the engine of the real window. A harness reports progress to /progress (a text, or JSON with
// `text` and its figures `sofar`), asks /memory for the
// page process's memory, and posts its figures to /result.
import { spawn } from "node:child_process";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { extname, join, normalize, resolve } from "node:path";
import { chromium } from "playwright-core";

// BENCH_DIST compares another build (say, of the previous commit) on the same machine.
const DIST = resolve(process.env.BENCH_DIST ?? resolve(import.meta.dirname, "../dist"));
const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".png": "image/png" };

export const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
export const fmt = (x, width = 7) => x.toFixed(1).padStart(width);

/** In the harness page: one key derivation as the page's sealing pays it, the benches' floor. */
async function deriveKeyOnce() {
  const base = await crypto.subtle.importKey("raw", new TextEncoder().encode("2580"), "PBKDF2", false, ["deriveKey"]);
  await crypto.subtle.deriveKey(
    { name: "PBKDF2", salt: crypto.getRandomValues(new Uint8Array(16)), iterations: 100000, hash: "SHA-256" },
    base,
    { name: "AES-GCM", length: 256 },
    false,
    ["encrypt", "decrypt"],
  );
}

/** The harness page: the app in a same-origin frame, driven by `harness(options)`. */
export function harnessPage(harness, options, frameStyle = "width:1280px;height:800px") {
  return `<!doctype html><meta charset="utf-8"><iframe style="${frameStyle}"></iframe>
<script>
${deriveKeyOnce.toString()}
${harness.toString()}
${harness.name}(${JSON.stringify(options)})
  .then((r) => fetch("/result", { method: "POST", body: JSON.stringify(r) }))
  .catch((e) => fetch("/result", { method: "POST", body: JSON.stringify({ error: String(e) + "\\n" + (e && e.stack) }) }));
</script>`;
}

/** Resident and proportional set sizes of a process, in MiB, from /proc. */
function processMemory(pid) {
  const text = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
  const kib = (name) => Number(new RegExp(`^${name}:\\s+(\\d+)`, "m").exec(text)?.[1] ?? 0);
  return { pid, rssMiB: kib("Rss") / 1024, pssMiB: kib("Pss") / 1024 };
}

/** Of several processes, the one holding the most memory: the one that runs the page. */
function largest(pids) {
  const seen = pids.flatMap((pid) => {
    try {
      return [processMemory(pid)];
    } catch {
      return [];
    }
  });
  return seen.sort((a, b) => b.pssMiB - a.pssMiB)[0] ?? null;
}

/** Every process below `root`, read from /proc. */
function descendants(root) {
  const parents = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const rest = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const comm = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")"));
      parents.set(Number(name), { ppid: Number(rest[1]), comm });
    } catch {
      // Gone meanwhile.
    }
  }
  const out = [];
  const walk = (pid) => {
    for (const [child, { ppid, comm }] of parents) {
      if (ppid !== pid) continue;
      out.push({ pid: child, comm });
      walk(child);
    }
  };
  walk(root);
  return out;
}

/**
 * Serves the built page, the harness under /bench.html and any extra routes (path -> async
 * (url) -> [content type, body]). `run(engineName, start)` runs one engine: `start(url)` opens
 * the harness and gives a memory probe; the result is what the harness posted.
 */
export async function benchServer({ harnessHtml, routes = {}, timeoutMs = 120_000 }) {
  let report = () => {};
  let memoryProbe = () => null;
  // What a harness posted with its last progress: kept when the page stops answering (a web
  // process that was killed, say), so the figures up to there are not lost.
  let partial = {};
  let timer;
  const arm = () => {
    clearTimeout(timer);
    timer = setTimeout(() => report({ ...partial, error: `no progress within ${timeoutMs / 1000} s` }), timeoutMs);
  };
  const server = createServer(async (req, res) => {
    const url = new URL(req.url ?? "/", "http://x");
    const path = url.pathname;
    if (path === "/result" || path === "/progress") {
      let body = "";
      for await (const chunk of req) body += chunk;
      res.end();
      if (path === "/progress") {
        arm();
        const { text, sofar } = body.startsWith("{") ? JSON.parse(body) : { text: body };
        if (sofar) partial = sofar;
        return text && console.log(`    ${text}`);
      }
      return report(JSON.parse(body));
    }
    if (path === "/memory") {
      arm();
      return res.writeHead(200, { "content-type": "application/json" }).end(JSON.stringify(await memoryProbe()));
    }
    if (path === "/bench.html") return res.writeHead(200, { "content-type": "text/html" }).end(harnessHtml);
    if (routes[path]) {
      const [type, body] = await routes[path](url);
      return res.writeHead(200, { "content-type": type }).end(body);
    }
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

  async function run(start) {
    partial = {};
    const result = new Promise((ok) => (report = ok));
    arm();
    const opened = await start(base + "bench.html");
    memoryProbe = opened.memory;
    try {
      return await result;
    } finally {
      clearTimeout(timer);
      memoryProbe = () => null;
      await opened.close();
    }
  }

  /** Runs the harness in each engine in turn (BENCH_ENGINES=chromium or webkit picks one). */
  async function inEngines(print) {
    const only = process.env.BENCH_ENGINES;
    try {
      if (!only || only === "chromium") await inChromium(print);
      if (!only || only === "webkit") await inWebKit(print);
    } finally {
      server.close();
    }
  }

  async function inChromium(print) {
    const browser = await chromium.launch({
      executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
      headless: true,
      // --expose-gc lets a harness start each step on a collected heap.
      args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--js-flags=--expose-gc"],
    });
    const context = await browser.newContext();
    await context.route("**/*", (route) => (route.request().url().startsWith(base) ? route.continue() : route.abort()));
    const cdp = await browser.newBrowserCDPSession();
    const renderers = async () => {
      const { processInfo } = await cdp.send("SystemInfo.getProcessInfo");
      return largest(processInfo.filter((p) => p.type === "renderer").map((p) => p.id));
    };
    print(
      `Chromium ${browser.version()}`,
      await run(async (url) => {
        await (await context.newPage()).goto(url);
        return { memory: renderers, close: () => browser.close() };
      }),
    );
  }

  async function inWebKit(print) {
    if (!existsSync(MINIBROWSER)) return console.log("WebKitGTK: MiniBrowser not installed, skipped");
    print(
      "WebKitGTK (MiniBrowser)",
      await run(async (url) => {
        // Its own display and profile; the web-font request fails offline like everywhere else.
        const child = spawn("xvfb-run", ["-a", MINIBROWSER, "--private", url], { stdio: "ignore", detached: true });
        const webProcesses = () =>
          largest(descendants(child.pid).filter((p) => p.comm.startsWith("WebKitWebProces")).map((p) => p.pid));
        return { memory: webProcesses, close: async () => process.kill(-child.pid, "SIGTERM") };
      }),
    );
  }

  return { base, inEngines };
}
