// Copying to the system clipboard and emptying it again 30 seconds after the last copy.
import { notify } from "./notify";

const CLIPBOARD_CLEAR_MS = 30_000;

/** The one page-wide clearing of the clipboard; a lock leaves it running on purpose. */
let clipboardClearTimer: ReturnType<typeof setTimeout> | null = null;
/** Copies whose write has not completed yet. */
let pendingCopies = 0;
/** The clearing came while a copy was still being written, and waits for its outcome. */
let clearingHeld = false;

function writeClipboard(value: string): Promise<void> {
  // Without a clipboard (an insecure context) the call itself throws; treat it as a failed write.
  return Promise.resolve().then(() => navigator.clipboard.writeText(value));
}

function clearClipboard(): void {
  clipboardClearTimer = null;
  // Written now, the empty text would land after the copy still on its way and wipe out the
  // value just copied. That copy's success restarts the clearing; its failure clears then.
  if (pendingCopies > 0) {
    clearingHeld = true;
    return;
  }
  clearingHeld = false;
  writeClipboard("").then(
    () => notify("Portapapeles limpiado por seguridad (30s)", "info"),
    () => {},
  );
}

/**
 * Writes the text to the clipboard and reports it. Only a successful write restarts the
 * clearing; a failed one leaves a pending clearing as it was. The caller does not wait.
 */
export function copyToClipboard(value: string, message: string): void {
  pendingCopies += 1;
  writeClipboard(value).then(
    () => {
      pendingCopies -= 1;
      clearingHeld = false;
      notify(message, "success");
      if (clipboardClearTimer !== null) clearTimeout(clipboardClearTimer);
      clipboardClearTimer = setTimeout(clearClipboard, CLIPBOARD_CLEAR_MS);
    },
    (err: unknown) => {
      pendingCopies -= 1;
      console.error("Error copying text:", err);
      notify("Error copying to clipboard.", "error");
      if (clearingHeld && pendingCopies === 0) clearClipboard();
    },
  );
}
