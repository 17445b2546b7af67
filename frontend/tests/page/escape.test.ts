import { describe, expect, it } from "vitest";
import { escapeHtml } from "../../src/page/escape";

describe("escapeHtml", () => {
  it.each([
    [undefined, ""],
    [null, ""],
    ["", ""],
    [42, "42"],
    [-3.5, "-3.5"],
    ["plain text, ñ and 🔑\nnext line", "plain text, ñ and 🔑\nnext line"],
    [`<a href="x" title='y'>Tom & Jerry</a>`, "&lt;a href=&quot;x&quot; title=&#039;y&#039;&gt;Tom &amp; Jerry&lt;/a&gt;"],
    ["&amp; already", "&amp;amp; already"],
  ])("%j gives %j", (input, expected) => {
    expect(escapeHtml(input)).toBe(expected);
  });

  it("escapes twice when applied twice", () => {
    expect(escapeHtml(escapeHtml("<&>"))).toBe("&amp;lt;&amp;amp;&amp;gt;");
  });
});
