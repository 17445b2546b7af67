import { beforeAll, describe, expect, it, vi } from "vitest";
import {
  base64ToBytes,
  bytesToBase64,
  envelopeToText,
  openEnvelope,
  sealText,
  type EncryptedEnvelope,
} from "../../src/vault/sealing";
import { nodeOpen, nodeSeal } from "../support/node-seal";

const PIN = "1234";
const EMERGENCY_KEY = "SELV-AB12-CD34-EF56-GH78";
const OPEN_FAILED = /^Incorrect PIN or corrupted data$/;

describe("base64", () => {
  it.each([
    ["", []],
    ["YWJj", [97, 98, 99]],
    ["YWI=", [97, 98]],
    ["YQ==", [97]],
    ["YWI", [97, 98]],
    ["YQ", [97]],
    [" Y W\tI\n=\r\f", [97, 98]],
    ["YR==", [97]], // leftover low bits are dropped
    ["+/8=", [0xfb, 0xff]],
  ])("decodes %j", (text, bytes) => {
    expect(Array.from(base64ToBytes(text))).toEqual(bytes);
  });

  it.each([
    ["padding in the middle", "YW=I"],
    ["padding on a length not a multiple of four", "YQ="],
    ["padding alone", "===="],
    ["remainder 1", "YWJjZ"],
    ["remainder 1 after whitespace is removed", "YWJj Z"],
    ["url-safe alphabet", "-_8="],
    ["other characters", "YW!j"],
  ])("rejects %s", (_name, text) => {
    expect(() => base64ToBytes(text)).toThrow();
  });

  it("encodes as standard padded base64, large inputs included", () => {
    expect(bytesToBase64(new Uint8Array([]))).toBe("");
    expect(bytesToBase64(new Uint8Array([0xfb, 0xff]))).toBe("+/8=");
    const big = new Uint8Array(300_001).map((_, i) => (i * 7919) & 0xff);
    const text = bytesToBase64(big);
    expect(text).toBe(Buffer.from(big).toString("base64"));
    expect(Buffer.from(base64ToBytes(text)).equals(big)).toBe(true);
  });
});

describe("sealing", () => {
  it.each([
    ["empty", "", ""],
    ["ascii", "hunter2 & <friends>", "hunter2 & <friends>"],
    ["accented", "Contraseña del ñandú, café", "Contraseña del ñandú, café"],
    ["other scripts and non-BMP", "中文 Ελληνικά 🔐𝄞", "中文 Ελληνικά 🔐𝄞"],
    ["lone surrogate", "a\uD800b", "a\uFFFDb"],
    ["leading byte-order mark", "\uFEFFabc", "abc"],
  ])("round trip: %s", async (_name, text, opened) => {
    const envelope = await sealText(text, PIN);
    await expect(openEnvelope(envelope, PIN)).resolves.toBe(opened);
  });

  it.each([
    ["the empty text", "", PIN, 24],
    ["a four-digit PIN under an emergency key", "1234", EMERGENCY_KEY, 28],
    ["the empty list", "[]", PIN, 24],
    ["two-byte characters", "ñü", PIN, 28],
  ])("member lengths for %s", async (_name, text, secret, ciphertextLength) => {
    const { salt, iv, ciphertext } = await sealText(text, secret);
    expect(salt).toMatch(/^[A-Za-z0-9+/]{22}==$/);
    expect(iv).toMatch(/^[A-Za-z0-9+/]{16}$/);
    expect(ciphertext).toHaveLength(ciphertextLength);
    expect(base64ToBytes(ciphertext)).toHaveLength(new TextEncoder().encode(text).length + 16);
  });

  it("a four-digit PIN seals to 20 bytes: one padding character", async () => {
    const { ciphertext } = await sealText("0000", EMERGENCY_KEY);
    expect(ciphertext).toMatch(/^[A-Za-z0-9+/]{27}=$/);
  });

  it("seals the same text twice into unrelated envelopes that both open", async () => {
    const a = await sealText("same", PIN);
    const b = await sealText("same", PIN);
    expect(a.salt).not.toBe(b.salt);
    expect(a.iv).not.toBe(b.iv);
    expect(a.ciphertext).not.toBe(b.ciphertext);
    await expect(openEnvelope(a, PIN)).resolves.toBe("same");
    await expect(openEnvelope(b, PIN)).resolves.toBe("same");
  });

  it("writes the stored form as compact JSON with the three members in order", async () => {
    const env = await sealText("x", PIN);
    const shuffled = { ciphertext: env.ciphertext, extra: 1, iv: env.iv, salt: env.salt } as EncryptedEnvelope;
    const text = envelopeToText(shuffled);
    expect(text).toMatch(/^\{"salt":"[A-Za-z0-9+/=]{24}","iv":"[A-Za-z0-9+/]{16}","ciphertext":"[A-Za-z0-9+/=]+"\}$/);
    expect(JSON.parse(text)).toEqual(env);
  });
});

describe("opening", () => {
  let env: EncryptedEnvelope;
  beforeAll(async () => {
    env = await sealText("secret text", PIN);
  });

  const flip = (b64: string, at: "first" | "last") => {
    const bytes = base64ToBytes(b64);
    bytes[at === "first" ? 0 : bytes.length - 1] ^= 0x01;
    return bytesToBase64(bytes);
  };
  const stripPadding = (b64: string) => b64.replace(/=+$/, "");
  const spaced = (b64: string) => ` ${b64.slice(0, 5)}\n${b64.slice(5, 9)}\t${b64.slice(9)}\r\n`;

  it.each<[string, (e: EncryptedEnvelope) => Record<string, unknown>]>([
    ["missing padding", (e) => ({ salt: stripPadding(e.salt), iv: e.iv, ciphertext: stripPadding(e.ciphertext) })],
    ["whitespace inside members", (e) => ({ salt: spaced(e.salt), iv: spaced(e.iv), ciphertext: spaced(e.ciphertext) })],
    ["members in another order and further members", (e) => ({ v: 2, ciphertext: e.ciphertext, iv: e.iv, salt: e.salt })],
  ])("still opens with %s", async (_name, change) => {
    await expect(openEnvelope(change(env), PIN)).resolves.toBe("secret text");
  });

  it.each<[string, (e: EncryptedEnvelope) => unknown, string?]>([
    ["a wrong secret", (e) => e, "1235"],
    ["a changed salt byte", (e) => ({ ...e, salt: flip(e.salt, "first") })],
    ["a changed IV byte", (e) => ({ ...e, iv: flip(e.iv, "last") })],
    ["a changed ciphertext byte", (e) => ({ ...e, ciphertext: flip(e.ciphertext, "first") })],
    ["a changed tag byte", (e) => ({ ...e, ciphertext: flip(e.ciphertext, "last") })],
    ["a ciphertext shorter than the tag", (e) => ({ ...e, ciphertext: bytesToBase64(base64ToBytes(e.ciphertext).slice(0, 15)) })],
    ["an empty ciphertext", (e) => ({ ...e, ciphertext: "" })],
    ["a missing salt", ({ iv, ciphertext }) => ({ iv, ciphertext })],
    ["a missing IV", ({ salt, ciphertext }) => ({ salt, ciphertext })],
    ["a missing ciphertext", ({ salt, iv }) => ({ salt, iv })],
    ["a member that is not a text", (e) => ({ ...e, iv: 12 })],
    ["a member that is not base64", (e) => ({ ...e, salt: "not base64!" })],
    ["a padding character in the middle", (e) => ({ ...e, ciphertext: `${e.ciphertext.slice(0, 4)}=${e.ciphertext.slice(5)}` })],
    ["no envelope", () => null],
    ["an empty value", () => ""],
    ["a number", () => 42],
    ["a text", () => JSON.stringify(env)],
    ["an array", (e) => [e.salt, e.iv, e.ciphertext]],
  ])("fails with the one error on %s", async (_name, change, secret = PIN) => {
    await expect(openEnvelope(change(env), secret)).rejects.toThrow(OPEN_FAILED);
  });

  it("fails with the one error when the derivation itself fails", async () => {
    vi.spyOn(crypto.subtle, "deriveKey").mockRejectedValueOnce(new DOMException("boom", "OperationError"));
    await expect(openEnvelope(env, PIN)).rejects.toThrow(OPEN_FAILED);
  });
});

describe("interoperability with an independent implementation", () => {
  const texts = ["", "[]", "1234", "Añadir 🔐 中文", JSON.stringify([{ id: "ov-a-b", title: "ñ" }])];

  it.each(texts)("page-sealed %j opens with Node's crypto", async (text) => {
    const stored = envelopeToText(await sealText(text, EMERGENCY_KEY));
    expect(nodeOpen(stored, EMERGENCY_KEY)).toBe(text);
  });

  it.each(texts)("Node-sealed %j opens in the page", async (text) => {
    const envelope = JSON.parse(JSON.stringify(nodeSeal(text, PIN)));
    await expect(openEnvelope(envelope, PIN)).resolves.toBe(text);
  });

  it.each([
    [8, 12],
    [16, 16],
  ])("opens a Node envelope with a %i-byte salt and %i-byte IV: lengths are not checked", async (saltBytes, ivBytes) => {
    await expect(openEnvelope(nodeSeal("odd sizes", PIN, { saltBytes, ivBytes }), PIN)).resolves.toBe("odd sizes");
  });
});
