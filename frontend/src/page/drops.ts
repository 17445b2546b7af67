// Drags over the page outside the import drop zone. The engine's own handling of a dropped
// file or link is to open it in place of the vault, so there such a drop is refused and the
// cursor shows no drop; the drop zone has handlers of its own.
import { els } from "./elements";

const TEXT_INPUTS = new Set(["text", "search", "password", "url", "email", "tel", "number"]);

/** A text field takes dragged text as typing; dropped files it would take as an address. */
function dropsTextIntoField(target: Element, data: DataTransfer | null): boolean {
  const field = target.closest("input, textarea");
  const takesText = field instanceof HTMLTextAreaElement || (field instanceof HTMLInputElement && TEXT_INPUTS.has(field.type));
  return takesText && !(data?.types ?? []).includes("Files");
}

/** Document-level dragover and drop. */
export function refuseStrayDrop(event: DragEvent): void {
  const target = event.target instanceof Element ? event.target : document.documentElement;
  if (els.importDropzone.contains(target) || dropsTextIntoField(target, event.dataTransfer)) return;
  event.preventDefault();
  if (event.dataTransfer) event.dataTransfer.dropEffect = "none";
}
