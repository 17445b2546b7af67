import { credentialsToCsv } from "./csv";
import { hostSaveFile } from "../page/host";
import { notify } from "../page/notify";
import { state } from "../vault/store";

/** "selvaris-vault-export-" and today's date in UTC, ".csv". */
function exportFileName(now: Date): string {
  return `selvaris-vault-export-${now.toISOString().slice(0, 10)}.csv`;
}

/** The browser's own download of the text, for a page without the host's save step. */
function downloadCsv(csv: string, name: string): void {
  const url = URL.createObjectURL(new Blob([csv], { type: "text/csv;charset=utf-8;" }));
  try {
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
  } finally {
    URL.revokeObjectURL(url);
  }
}

/**
 * Writes every credential, values in clear, to a CSV file: through the host's save dialog
 * when the page has one, else as a download. Changes nothing in the vault.
 */
export async function exportCsv(): Promise<void> {
  if (!state.isAuthenticated || !state.currentPIN) return;
  try {
    const csv = credentialsToCsv(state.items);
    const name = exportFileName(new Date());
    const saveFile = hostSaveFile();
    if (saveFile) {
      const path = await saveFile(name, csv);
      // An empty path: the user cancelled the dialog.
      if (path) notify(`Archivo CSV exportado exitosamente en:\n${path}`, "success");
      return;
    }
    downloadCsv(csv, name);
    notify(`Archivo CSV exportado como ${name} (guardado en Descargas).`, "success");
  } catch (err) {
    console.error("Exporting the CSV file failed:", err);
    notify("Error exporting CSV file.", "error");
  }
}
