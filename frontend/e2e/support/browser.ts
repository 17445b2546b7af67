import { chromium, type BrowserContext, type Page } from "playwright-core";
import { onTestFinished } from "vitest";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { serveDist } from "./server";

export interface PageSession {
  page: Page;
  context: BrowserContext;
  baseUrl: string;
  /** Console errors other than the blocked web-font request. */
  consoleErrors: string[];
  /** Addresses the page asked for that were aborted (anything not on loopback). */
  blocked: string[];
}

/**
 * Starts Debian's Chromium headless with a fresh profile, serves frontend/dist on
 * loopback and aborts every other request, so the page never reaches the network.
 * Browser, server and profile go when the calling test finishes, whatever its outcome.
 */
export async function openPage(opts: { colorScheme?: "dark" | "light" } = {}): Promise<PageSession> {
  const server = await serveDist();
  const profile = await mkdtemp(join(tmpdir(), "diviv-chromium-"));
  let context: BrowserContext | undefined;
  // Registered before the launch, so a failed one still gives back the server and the profile.
  onTestFinished(async () => {
    await context?.close();
    await server.close();
    await rm(profile, { recursive: true, force: true });
  });
  // A fresh profile is only possible through a persistent context: launch() refuses --user-data-dir.
  context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
    headless: true,
    colorScheme: opts.colorScheme ?? "dark",
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
  const blocked: string[] = [];
  await context.route("**/*", (route) => {
    const url = route.request().url();
    if (url.startsWith(server.url)) return route.continue();
    blocked.push(url);
    return route.abort();
  });
  const page = context.pages()[0] ?? (await context.newPage());
  const consoleErrors: string[] = [];
  page.on("console", (msg) => {
    if (msg.type() !== "error") return;
    // The refused web-font request is reported against its own address; that one is expected.
    const where = msg.location()?.url ?? "";
    if (where !== "" && !where.startsWith(server.url)) return;
    consoleErrors.push(msg.text());
  });
  page.on("pageerror", (err) => consoleErrors.push(String(err)));
  return {
    page,
    context,
    baseUrl: server.url,
    consoleErrors,
    blocked,
  };
}
