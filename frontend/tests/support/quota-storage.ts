// A Storage with a quota a test can set, counted as the web engines do: characters of keys
// plus values. Install it with vi.stubGlobal("localStorage", store).

export class QuotaStorage implements Storage {
  private readonly data = new Map<string, string>();
  /** Every successful setItem and removeItem, in order, as "set key" / "remove key". */
  readonly log: string[] = [];
  /** Keys whose next writes throw this error instead, whatever the quota. */
  readonly refuse = new Map<string, Error>();

  constructor(
    public quota = Infinity,
    initial: Record<string, string> = {},
  ) {
    for (const [k, v] of Object.entries(initial)) this.data.set(k, v);
  }

  get length(): number {
    return this.data.size;
  }

  used(): number {
    let n = 0;
    for (const [k, v] of this.data) n += k.length + v.length;
    return n;
  }

  key(index: number): string | null {
    return [...this.data.keys()][index] ?? null;
  }

  getItem(key: string): string | null {
    return this.data.get(key) ?? null;
  }

  setItem(key: string, value: string): void {
    const refused = this.refuse.get(key);
    if (refused) throw refused;
    const old = this.data.get(key);
    const after = this.used() - (old === undefined ? 0 : key.length + old.length) + key.length + value.length;
    if (after > this.quota) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    this.data.set(key, String(value));
    this.log.push(`set ${key}`);
  }

  removeItem(key: string): void {
    if (this.data.delete(key)) this.log.push(`remove ${key}`);
  }

  clear(): void {
    this.data.clear();
  }

  /** The whole contents, for comparing against an expected store. */
  snapshot(): Record<string, string> {
    return Object.fromEntries(this.data);
  }
}
