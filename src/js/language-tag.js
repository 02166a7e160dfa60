// The form of a language tag that PDF files and their readers take (RFC 3066): a
// primary subtag of 1 to 8 letters, then subtags of 1 to 8 letters or digits, each
// after a hyphen; 256 characters at most, which no language needs and which keeps
// the matching short. The host's PDF check is built with this very pattern, read from
// this file, so that the page and the check never judge a tag differently.
export const LANGUAGE_TAG_PATTERN = /^(?=.{1,256}$)[A-Za-z]{1,8}(?:-[A-Za-z0-9]{1,8})*$/;

export function isWellFormedLanguageTag(text) {
  return LANGUAGE_TAG_PATTERN.test(text);
}
