// Fails when the page's modules import each other in a circle, or when a folder imports from a
// layer above its own. Layers, lowest first; a module may import from its own layer and below.
//   node scripts/check-imports.mjs
import { readdirSync, readFileSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";

const SRC = resolve(import.meta.dirname, "../src");
const LAYERS = [["page"], ["vault"], ["unlock", "workspace", "generator", "transfer"], ["."]];

function modules(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return modules(path);
    return entry.name.endsWith(".ts") && !entry.name.endsWith(".d.ts") ? [path] : [];
  });
}

const IMPORT = /^\s*(?:import|export)\b[^;]*?\bfrom\s*["'](\.[^"']+)["']|^\s*import\s*["'](\.[^"']+)["']/gm;
const graph = new Map();
for (const file of modules(SRC)) {
  const deps = [];
  for (const match of readFileSync(file, "utf8").matchAll(IMPORT)) {
    const target = resolve(dirname(file), match[1] ?? match[2]);
    if (!target.endsWith(".css")) deps.push(target.endsWith(".ts") ? target : `${target}.ts`);
  }
  graph.set(file, deps);
}

const name = (file) => relative(SRC, file);
const folder = (file) => (name(file).includes("/") ? name(file).split("/")[0] : ".");
const layer = (file) => LAYERS.findIndex((names) => names.includes(folder(file)));
const problems = [];

for (const [file, deps] of graph) {
  if (layer(file) < 0) problems.push(`${name(file)}: its folder has no layer`);
  for (const dep of deps) {
    if (!graph.has(dep)) problems.push(`${name(file)}: imports ${name(dep)}, which is not a module`);
    else if (layer(dep) > layer(file)) problems.push(`${name(file)}: imports ${name(dep)}, a layer above it`);
  }
}

// Depth-first search; a dependency still on the path closes a circle.
const state = new Map();
function visit(file, path) {
  state.set(file, "open");
  path.push(file);
  for (const dep of graph.get(file) ?? []) {
    if (state.get(dep) === "open") problems.push(`circle: ${[...path.slice(path.indexOf(dep)), dep].map(name).join(" -> ")}`);
    else if (!state.has(dep) && graph.has(dep)) visit(dep, path);
  }
  path.pop();
  state.set(file, "done");
}
for (const file of graph.keys()) if (!state.has(file)) visit(file, []);

if (problems.length > 0) {
  console.error(problems.join("\n"));
  process.exit(1);
}
console.log(`${graph.size} modules, no import circle, every import runs down the layers`);
