/** The UI layer's version. */
export const uiVersion = "0.1.0";

/** Fixed build stamp shown after the version. */
export const buildStamp = "1022-1019";
