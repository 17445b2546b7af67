import { describe, expect, it } from "vitest";
import { cardClass } from "../../src/workspace/card-markup";

describe("cardClass", () => {
  it.each<[unknown, string]>([
    ["password", "credential-card card-password"],
    ["database", "credential-card card-database"],
    ["apikey", "credential-card card-apikey"],
    ["Login", "credential-card card-Login"],
    ["x modal-overlay active", "credential-card card-x-modal-overlay-active"],
    [" hidden ", "credential-card card--hidden-"],
    ["a\t\n\u00a0 b", "credential-card card-a-b"],
    ["contraseña_web-2", "credential-card card-contraseña_web-2"],
    ['"><img src=x>', "credential-card card--img-src-x-"],
    ["", "credential-card card-"],
    [undefined, "credential-card card-undefined"],
  ])("%j gives %j", (kind, cls) => {
    expect(cardClass(kind)).toBe(cls);
  });
});
