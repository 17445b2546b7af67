// The address and shown text of a card's website link.

const SCHEME = /^https?:\/\//i;

/**
 * The link's address. A text that starts with a web scheme in any letter case gets that scheme
 * in small letters; any other text (a host that merely starts with "http" included) is taken as
 * a host and gets "https://", so the page's link handling always opens the card's link.
 */
export function websiteAddress(website: string): string {
  const scheme = SCHEME.exec(website);
  if (scheme) return scheme[0].toLowerCase() + website.slice(scheme[0].length);
  return `https://${website}`;
}

/** The link's shown text: the site without one leading web scheme, in any letter case. */
export function websiteLabel(website: string): string {
  return website.replace(SCHEME, "");
}
