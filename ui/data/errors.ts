export type DataLayerErrorCode =
  /** The encrypted data file cannot be read on this machine until it is unlocked. */
  | "store-locked"
  /** The plain data file could not be read in full this run: its whole map is not known. */
  | "not-read";

export class DataLayerError extends Error {
  readonly code: DataLayerErrorCode;

  constructor(code: DataLayerErrorCode, message: string) {
    super(message);
    this.name = "DataLayerError";
    this.code = code;
  }
}
