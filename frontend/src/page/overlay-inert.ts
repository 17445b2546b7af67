/**
 * A closed dialog stays in the page, only transparent, so its fields could still take the
 * focus by Tab and receive typed keys. Keeping every closed overlay inert stops that; the
 * observer follows the "active" class, which is the one way dialogs open and close.
 *
 * Inert alone leaves the focus where it was: WebKitGTK keeps it on the closed dialog's field,
 * where the next keys and Tab would start from nothing the user sees. So a dialog that closes
 * holding the focus gives it back to the control that had it when the dialog opened, or, when
 * that control is gone or hidden meanwhile, to the page.
 */
export function keepClosedDialogsInert(): void {
  const overlays = Array.from(document.querySelectorAll<HTMLElement>(".modal-overlay"));
  /** What held the focus when each dialog opened. */
  const openers = new WeakMap<HTMLElement, Element | null>();
  const open = new Set<HTMLElement>();
  const sync = (overlay: HTMLElement) => {
    const active = overlay.classList.contains("active");
    overlay.toggleAttribute("inert", !active);
    // Closing a closed dialog writes its class too: only a change of state counts.
    if (active === open.has(overlay)) return;
    if (active) {
      open.add(overlay);
      openers.set(overlay, document.activeElement);
    } else {
      open.delete(overlay);
      giveFocusBack(overlay);
    }
  };
  const giveFocusBack = (overlay: HTMLElement) => {
    const focused = document.activeElement;
    // The focus went elsewhere meanwhile (a lock focuses the PIN entry, another dialog took it).
    if (focused && focused !== document.body && !overlay.contains(focused)) return;
    const opener = openers.get(overlay) ?? null;
    // The view stays as it is: the dialog opened from a control in view.
    if (stillShown(opener)) opener.focus({ preventScroll: true });
    if (document.activeElement !== opener && overlay.contains(document.activeElement)) (document.activeElement as HTMLElement).blur();
  };
  overlays.forEach(sync);
  const observer = new MutationObserver((records) => {
    for (const record of records) sync(record.target as HTMLElement);
  });
  for (const overlay of overlays) observer.observe(overlay, { attributes: true, attributeFilter: ["class"] });
}

/**
 * Whether a control is still in the page and shown: a screen left (the unlock screen once the
 * workspace opens) and a closed dialog are inert.
 */
function stillShown(control: Element | null): control is HTMLElement {
  return control instanceof HTMLElement && control !== document.body && control.isConnected && !control.closest("[inert]");
}
