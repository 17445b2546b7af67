// What the desktop shell puts into the page. Absent when the page runs in an
// ordinary browser; every caller has a fallback for that case.

interface ShellRuntime {
  openURL?: (url: string) => void;
}

interface HostBridge {
  main?: { App?: { SaveFile?: (name: string, content: string) => Promise<string> } };
}

declare global {
  interface Window {
    shell?: ShellRuntime;
    host?: HostBridge;
  }
}

/** The shell's open-in-browser operation, or null when the page has no shell. */
export function shellOpenUrl(): ((url: string) => void) | null {
  const shell = window.shell;
  if (!shell || typeof shell.openURL !== "function") return null;
  return (url) => shell.openURL?.(url);
}

/** The host's native save step, or null when the bridge or its SaveFile is missing. */
export function hostSaveFile(): ((name: string, content: string) => Promise<string>) | null {
  const app = window.host?.main?.App;
  if (!app || typeof app.SaveFile !== "function") return null;
  return (name, content) => app.SaveFile!(name, content);
}
