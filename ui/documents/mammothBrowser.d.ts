// The browser build of the DOCX reader ships without its own declarations.
declare module "mammoth/mammoth.browser.js" {
  interface RawTextResult {
    value: string;
  }
  interface BrowserReader {
    extractRawText(input: { arrayBuffer: ArrayBuffer }): Promise<RawTextResult>;
  }
  const reader: BrowserReader;
  export default reader;
}
