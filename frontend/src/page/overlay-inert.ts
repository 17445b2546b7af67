/**
 * A closed dialog stays in the page, only transparent, so its fields could still take the
 * focus by Tab and receive typed keys. Keeping every closed overlay inert stops that; the
 * observer follows the "active" class, which is the one way dialogs open and close.
 */
export function keepClosedDialogsInert(): void {
  const overlays = Array.from(document.querySelectorAll<HTMLElement>(".modal-overlay"));
  const sync = (overlay: HTMLElement) =>
    overlay.toggleAttribute("inert", !overlay.classList.contains("active"));
  overlays.forEach(sync);
  const observer = new MutationObserver((records) => {
    for (const record of records) sync(record.target as HTMLElement);
  });
  for (const overlay of overlays) observer.observe(overlay, { attributes: true, attributeFilter: ["class"] });
}
