// PIN flow latency against the key derivations it must pay, on the built page, in Chromium and
// (when MiniBrowser is installed) in WebKitGTK, the engine of the real window. Figures, not a
// test; target <= 1.2 for both ratios:
//   unlock:    (fourth digit -> workspace shown - 150 ms) / (two derivations)
//   first run: (fourth digit of the confirmation -> key shown - 150 ms) / (three derivations)
// The page runs in a same-origin frame of a small harness page that drives it by key events
// and posts its figures back. Run `npm run build` first, then `npm run bench`.
import { benchServer, fmt, harnessPage, median } from "./engines.mjs";

const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 15);
const FIRST_RUNS = 9;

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
    for (let i = 0; i < n; i++) await deriveKeyOnce();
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

const { inEngines } = await benchServer({
  harnessHtml: harnessPage(harness, { rounds: ROUNDS, firstRuns: FIRST_RUNS }),
});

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

await inEngines(print);
