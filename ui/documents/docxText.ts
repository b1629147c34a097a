// DOCX body text through the DOCX reader's browser build, loaded on first use.

type DocxReader = (typeof import("mammoth/mammoth.browser.js"))["default"];

let reader: Promise<DocxReader> | undefined;

/** The CommonJS bundle arrives as the default export, or as the module itself in some loaders. */
function readerOf(loaded: { default?: DocxReader }): DocxReader {
  return loaded.default ?? (loaded as unknown as DocxReader);
}

function loadReader(): Promise<DocxReader> {
  reader ??= import("mammoth/mammoth.browser.js").then(readerOf, (error: unknown) => {
    reader = undefined;
    throw error;
  });
  return reader;
}

/** The document body's raw text, without formatting. Fails on a file that is not a DOCX. */
export async function docxText(bytes: ArrayBuffer): Promise<string> {
  const result = await (await loadReader()).extractRawText({ arrayBuffer: bytes });
  return result.value;
}
