// The one way every change of the stored vault goes: first run, unlock (with the put-back of a
// replaced vault), saves, PIN change and reset, backup import. Changes run one at a time, in
// the order asked, and each reads what it seals when it runs: a change asked while another
// runs (an edit during a PIN change) waits for it, and then seals under the PIN it left.

let tail: Promise<unknown> = Promise.resolve();
let waiting = 0;

/**
 * Runs the change after every change asked before it; at once when none is waiting, so an
 * idle vault takes its list at the call. A failed change does not hold up the next one.
 */
export function changeVault<T>(change: () => Promise<T>): Promise<T> {
  const run = waiting === 0 ? change() : tail.then(change, change);
  waiting++;
  const done = run.then(
    () => void waiting--,
    () => void waiting--,
  );
  tail = done;
  return run;
}

/** What a save seals: the open list and the PIN it is stored under. */
export interface StandingVault {
  pin: string;
  listText: string;
}

/**
 * One stretch of the vault: from a lock to the flow that opens it (an unlock, a reset, a first
 * run), and from that opening to the next lock. A change is asked in the session of its
 * moment; when it runs, the session tells what it may seal, and an unlock-screen flow whether
 * the vault is still as it was when the flow was asked.
 */
export class VaultSession {
  /** What the session held when a lock ended it while changes were waiting; null otherwise. */
  left: StandingVault | null = null;
  /** A backup took the vault's place: what the session still asked has nowhere to go. */
  replaced = false;
  /** A save asked in this session that has not started yet, which later saves can join. */
  waitingSave: { started: boolean; outcome: Promise<boolean> } | null = null;
}

let session = new VaultSession();

/** The session of this moment. */
export function currentSession(): VaultSession {
  return session;
}

/**
 * The vault has just been opened: changes asked from now on belong to this opening, and a flow
 * asked while it was still locked finds, at its turn, that another one opened it first.
 */
export function startSession(): void {
  session = new VaultSession();
}

/**
 * Ends the session. A lock leaves what the session held to the changes still waiting (they
 * are stored under its PIN, which the canary still holds); a backup that replaced the vault
 * leaves them nothing.
 */
export function endSession(how: "locked" | "replaced", standing: () => StandingVault): void {
  if (how === "replaced") session.replaced = true;
  else if (!session.replaced && waiting > 0) session.left = standing();
  session = new VaultSession();
}
