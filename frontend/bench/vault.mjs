// Large vaults on the built page, in Chromium and WebKitGTK: search, category switch, unlock,
// editor save, CSV import and export at 1,000 to 12,000 credentials, each figure beside one key
// derivation (`derive_ms`: PBKDF2-SHA-256, 100,000 iterations, in the same page and run), and
// the page process's memory at 100 cards and at 10,000 cards, after the first and the last
// opening (in Chromium after a full garbage collection). Figures, not a test. Vaults are made
// and sealed in Node (./seed.mjs) and put into the store before the page loads. A figure ends at
// the second animation frame after the change, when the change has been drawn.
// Run `npm run build` first; BENCH_ROUNDS sets the samples per figure (default 5).
import { benchServer, fmt, harnessPage, median } from "./engines.mjs";
import { BENCH_PIN, benchCsv, sealedVault } from "./seed.mjs";

const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 5);

/** Runs in the harness page: drives the app in its frame and returns the samples, in ms. */
async function vaultBench({ rounds, pin }) {
  const frame = document.querySelector("iframe");
  const idle = (ms) => new Promise((ok) => setTimeout(ok, ms));
  const progress = (text) => fetch("/progress", { method: "POST", body: JSON.stringify({ text, sofar: out }) });
  const app = () => frame.contentDocument;
  const win = () => frame.contentWindow;
  const $ = (id) => app().getElementById(id);
  const until = async (cond, what, limitMs = 600_000) => {
    const t0 = performance.now();
    while (!cond()) {
      if (performance.now() - t0 > limitMs) throw new Error(`timed out waiting for ${what}`);
      await idle(5);
    }
  };
  /** The time at the n-th animation frame of the app's window from now. */
  const frames = (n = 2) =>
    new Promise((ok) => {
      const step = (left) => win().requestAnimationFrame(() => (left <= 1 ? ok(performance.now()) : step(left - 1)));
      step(n);
    });
  const derive = async () => {
    const t0 = performance.now();
    await deriveKeyOnce();
    return performance.now() - t0;
  };

  const out = { figures: {}, memory: {}, checks: {} };
  /** One sample of a figure, and one derivation beside it. */
  // Where the engine lets the harness collect garbage (Chromium, run with --expose-gc), every
  // step starts without the garbage of earlier pages, which otherwise scatters a figure by
  // seconds, and the memory figure is what the page keeps.
  const collect = () => typeof gc === "function" && (gc(), true);
  const sample = async (name, flow) => {
    const figure = (out.figures[name] ??= { ms: [], derive: [] });
    collect();
    await idle(300);
    figure.ms.push(await flow());
    await progress("");
    // Settled first: a derivation must not share the page with a step's leftovers.
    await idle(500);
    figure.derive.push(await derive());
  };

  // Store contents are fetched once per size; the store is written before each load.
  const vaults = new Map();
  const vault = async (count) => {
    if (!vaults.has(count)) vaults.set(count, await (await fetch(`/vault?n=${count}`)).json());
    return vaults.get(count);
  };
  /** Loads the app on a store holding that vault; gives the unlock screen's first-frame time. */
  let written = () => {};
  const load = async (count) => {
    const records = await vault(count);
    // The previous page goes first, so its teardown is not counted against this one.
    await new Promise((ok) => {
      frame.onload = ok;
      frame.src = "about:blank";
    });
    await idle(500);
    localStorage.clear();
    for (const [k, v] of Object.entries(records)) localStorage.setItem(k, v);
    const token = String(Math.random());
    frame.src = `/?${token}`;
    const ready = () => {
      try {
        return win().location.search === `?${token}` && app().readyState !== "loading";
      } catch {
        return false;
      }
    };
    while (!ready()) await idle(1);
    await frames(2);
    const firstFrame = win().performance.now();
    await until(() => app().readyState === "complete", "the page's load");
    // The list's save is seen as it reaches the store.
    const storage = win().Storage.prototype;
    const setItem = storage.setItem;
    storage.setItem = function (key, value) {
      setItem.call(this, key, value);
      if (key === "selvaris_encrypted_db") written();
    };
    const paint = win().performance.getEntriesByType("paint").find((e) => e.name === "first-contentful-paint");
    return { firstFrame, fcp: paint ? paint.startTime : NaN };
  };
  // Any key press counts as activity: the auto-lock must not end a long step.
  const keepOpen = () => app().dispatchEvent(new KeyboardEvent("keydown", { key: "Shift", bubbles: true }));
  /** Types the PIN; the time from its fourth digit to the second frame after the workspace shows. */
  const unlock = async () => {
    await idle(300);
    const doc = app();
    const target = $("app-container");
    let start = 0;
    const shown = new Promise((done) => {
      const seen = new MutationObserver(() => {
        if (!target.classList.contains("active")) return;
        seen.disconnect();
        done();
      });
      seen.observe(target, { attributes: true, attributeFilter: ["class"] });
    });
    for (const key of pin) {
      start = performance.now();
      doc.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true }));
    }
    await shown;
    return (await frames(2)) - start;
  };
  const lock = async () => {
    $("btn-lock").click();
    await until(() => $("login-screen").classList.contains("active"), "the lock");
  };
  const open = async (count) => {
    await load(count);
    await unlock();
    await until(() => $("count-all").textContent === String(count), `${count} items`);
  };
  /** A step the page takes at once: its script's time goes beside the figure's, under `name`. */
  const scripted = (name, step) => async () => {
    keepOpen();
    const t0 = performance.now();
    step();
    (out.figures[`  of which script: ${name}`] ??= { ms: [], derive: [] }).ms.push(performance.now() - t0);
    return (await frames(2)) - t0;
  };
  const search = (name, text) =>
    scripted(name, () => {
      const box = $("search-input");
      box.value = text;
      box.dispatchEvent(new Event("input", { bubbles: true }));
    });
  const category = (name, id) => scripted(name, () => $(id).click());
  const toastSeen = (text) =>
    new Promise((done) => {
      const container = $("toast-container");
      const seen = new MutationObserver(() => {
        if (!container.textContent.includes(text)) return;
        seen.disconnect();
        done();
      });
      seen.observe(container, { childList: true, subtree: true });
    });
  let saves = 0;
  const editorSave = async () => {
    keepOpen();
    $("btn-add-item").click();
    await until(() => $("item-modal").classList.contains("active"), "the editor");
    await idle(400);
    saves++;
    $("form-title").value = `Bench save ${saves}`;
    $("form-username").value = "bench@example.org";
    $("form-value").value = `Bench#Value-${saves}-xyz`;
    const stored = new Promise((ok) => (written = ok));
    const t0 = performance.now();
    $("form-btn-save").click();
    await stored;
    await until(() => !$("item-modal").classList.contains("active"), "the editor's closing");
    return (await frames(2)) - t0;
  };
  const csvImport = (csv, rows) => async () => {
    await open(0);
    $("btn-import").click();
    const input = $("import-file-input");
    const files = new (win().DataTransfer)();
    files.items.add(new (win().File)([csv], "bench.csv", { type: "text/csv" }));
    input.files = files.files;
    input.dispatchEvent(new Event("change", { bubbles: true }));
    await until(() => !$("import-btn-submit").disabled, "the staged file");
    await idle(300);
    const notice = toastSeen(`¡Se importaron ${rows} credenciales desde CSV!`);
    const t0 = performance.now();
    $("import-btn-submit").click();
    await notice;
    await until(() => $("credentials-grid").childElementCount === rows, "the rebuilt grid");
    return (await frames(2)) - t0;
  };
  const csvExport = async () => {
    keepOpen();
    let called;
    const saved = new Promise((ok) => (called = ok));
    // The host's save step, as the window gives it; an empty path is a cancelled dialog.
    win().host = { main: { App: { SaveFile: () => (called(performance.now()), Promise.resolve("")) } } };
    const t0 = performance.now();
    $("btn-export").click();
    return (await saved) - t0;
  };
  const memory = async (label) => {
    const collected = collect();
    await idle(1500);
    out.memory[label] = { ...(await (await fetch("/memory")).json()), collected };
  };
  const cards = () => $("credentials-grid").childElementCount;

  await progress("memory at 100 cards");
  await open(100);
  await memory("100 cards");

  await progress("1,000 items: search");
  await open(1000);
  for (let i = 0; i < rounds; i++) {
    await sample("search 'a', 1,000 items", search("search 'a', 1,000", "a"));
    await sample("search cleared, 1,000 items", search("search cleared, 1,000", ""));
  }
  // What no page work can go below: two frames after a step that changes nothing.
  for (let i = 0; i < rounds; i++) {
    await sample("two frames, nothing changed", async () => {
      const t0 = performance.now();
      return (await frames(2)) - t0;
    });
  }

  for (const size of [10000, 12000]) {
    const n = size.toLocaleString("en");
    await progress(`${n} items: first frame and unlock`);
    for (let i = 0; i < rounds; i++) {
      const { firstFrame, fcp } = await load(size);
      (out.figures[`unlock screen, load -> 2nd frame (${n} stored)`] ??= { ms: [], derive: [] }).ms.push(firstFrame);
      if (!Number.isNaN(fcp)) (out.figures[`unlock screen, first contentful paint (${n} stored)`] ??= { ms: [], derive: [] }).ms.push(fcp);
      await sample(`unlock, ${n} items, -150 ms`, async () => (await unlock()) - 150);
      await until(() => cards() === size, "the grid");
      // Once after the first opening, which leaves only the small pages' garbage behind it
      // where the engine cannot be made to collect, and once after the last.
      if (size === 10000 && i === 0) await memory("10,000 cards, opened once");
    }
    if (size === 10000) await memory(`10,000 cards, opened ${rounds} times`);
    await progress(`${n} items: search and categories`);
    for (let i = 0; i < rounds; i++) {
      await sample(`search 'a', ${n} items`, search(`search 'a', ${n}`, "a"));
      await sample(`search cleared, ${n} items`, search(`search cleared, ${n}`, ""));
      await sample(`category all -> audit, ${n} items`, category(`all -> audit, ${n}`, "nav-health"));
      await sample(`category audit -> all, ${n} items`, category(`audit -> all, ${n}`, "nav-all"));
    }
    await progress(`${n} items: export and editor save`);
    for (let i = 0; i < rounds; i++) await sample(`export, ${n} items`, csvExport);
    for (let i = 0; i < rounds; i++) await sample(`editor save, ${n} items`, editorSave);
    // Saved and opened again: the list grew by the saves and nothing was lost.
    await lock();
    await unlock();
    await until(() => $("count-all").textContent !== "0", "the reopened list");
    out.checks[`${n} items: reopened after ${saves} saves`] = `count ${$("count-all").textContent}, cards ${cards()}`;
    saves = 0;
  }

  await progress("CSV import of 10,000 rows");
  const csv = await (await fetch("/csv?n=10000")).text();
  for (let i = 0; i < rounds; i++) await sample("CSV import, 10,000 rows", csvImport(csv, 10000));
  return out;
}

const TARGETS = [
  [/^search 'a', 1,000/, 1],
  [/^search 'a', 1[02],000/, 3],
  [/^category .* 1[02],000/, 10],
  [/^unlock, 1[02],000/, 30],
  [/^editor save, 1[02],000/, 20],
  [/^CSV import/, 15],
  [/^export, 1[02],000/, 2],
];
/** The page process's memory, PSS in MiB, at most. */
const MEMORY_TARGETS = [[/^10,000 cards/, 350]];

const { inEngines } = await benchServer({
  harnessHtml: harnessPage(vaultBench, { rounds: ROUNDS, pin: BENCH_PIN }),
  routes: {
    "/vault": async (url) => ["application/json", JSON.stringify(sealedVault(Number(url.searchParams.get("n"))))],
    "/csv": async (url) => ["text/csv", benchCsv(Number(url.searchParams.get("n")))],
  },
  timeoutMs: 900_000,
});

function print(engine, r) {
  if (r.error) console.log(`${engine}: failed: ${r.error}${r.figures ? "; the figures up to there:" : ""}`);
  if (!r.figures) return;
  console.log(`${engine}: medians of ${ROUNDS} samples, ms; ratio = figure / derive_ms`);
  console.log(`  ${"figure".padEnd(50)} ${"ms".padStart(8)} ${"derive_ms".padStart(9)}   ratio  target`);
  for (const [name, { ms, derive }] of Object.entries(r.figures)) {
    const target = TARGETS.find(([re]) => re.test(name))?.[1];
    const d = derive.length ? median(derive) : NaN;
    const ratio = derive.length ? (median(ms) / d).toFixed(2) : "";
    const verdict = target === undefined ? "" : `<= ${target}${median(ms) / d <= target ? "" : "  MISSED"}`;
    console.log(`  ${name.padEnd(50)} ${fmt(median(ms), 8)} ${derive.length ? fmt(d, 9) : "".padStart(9)}   ${ratio.padStart(5)}  ${verdict}`);
  }
  for (const [label, m] of Object.entries(r.memory)) {
    const target = MEMORY_TARGETS.find(([re]) => re.test(label))?.[1];
    const verdict = target === undefined || !m?.pid ? "" : `  target <= ${target} MiB${m.pssMiB <= target ? "" : "  MISSED"}`;
    console.log(`  memory, ${label.padEnd(27)} ${m?.pid ? `PSS ${fmt(m.pssMiB)} MiB, RSS ${fmt(m.rssMiB)} MiB (page process${m.collected ? ", garbage collected first" : ""})` : "not found"}${verdict}`);
  }
  for (const [label, text] of Object.entries(r.checks)) console.log(`  ${label}: ${text}`);
}

await inEngines(print);
