import { describe, expect, it } from "vitest";
import {
  encryptedBackupName,
  fileNameOf,
  isEncryptedBackupText,
  parseBackupMap,
  plainBackupName,
  recoveryCodeFileText,
} from "./backupFiles";

describe("backup files", () => {
  it.each([
    ["the Base64 of the backup magic", "S1ZOQkFLAQ==", true],
    ["the same after spaces and a line break", "  \n S1ZOQkFLAQAAAA==\n", true],
    ["a plain JSON export", '{\n  "setting.lang": "vi"\n}', false],
    ["a JSON array", "[1, 2]", false],
    ["Base64 of another magic", btoa("KVNENC1"), false],
    ["the magic's prefix cut short", "S1ZOQkF", false],
    ["lower-case look-alike", "s1zoqkflAQ==", false],
  ])("tells %s apart (encrypted: %s)", (_case, text, encrypted) => {
    expect(isEncryptedBackupText(text)).toBe(encrypted);
  });

  it.each([
    ['{"a": 1, "b": [2]}', { a: 1, b: [2] }],
    ["{}", {}],
    ["[]", null],
    ['[{"a": 1}]', null],
    ["null", null],
    ["42", null],
    ['"text"', null],
    ["{not json", null],
    ["", null],
  ])("reads %j as the map %j", (text, map) => {
    expect(parseBackupMap(text)).toEqual(map);
  });

  it("names backups after the local date", () => {
    const now = new Date(2026, 0, 5, 23, 59);
    expect(plainBackupName(now)).toBe("korvane-backup-20260105.json");
    expect(encryptedBackupName(now)).toBe("korvane-backup-20260105.kvnbak");
  });

  it("writes the recovery-code file as six lines and a final line break", () => {
    const text = recoveryCodeFileText(
      { heading: "Heading", note: "Keep it safe.", label: "Recovery code:", created: "Created:" },
      "AAAA-BBBB-CCCC-DDDD-EEEE-FFFF",
      new Date(Date.UTC(2026, 0, 31, 9, 15)),
    );
    expect(text).toBe(
      "Heading\n\nKeep it safe.\n\nRecovery code: AAAA-BBBB-CCCC-DDDD-EEEE-FFFF\nCreated: 2026-01-31T09:15:00.000Z\n",
    );
  });

  it.each([
    ["/home/ana/backups/korvane-backup-20260105.json", "korvane-backup-20260105.json"],
    ["C:\\Users\\ana\\old.kvnbak", "old.kvnbak"],
    ["/tmp/dir/", "dir"],
    ["plain.txt", "plain.txt"],
  ])("takes the file name of %s", (path, name) => {
    expect(fileNameOf(path)).toBe(name);
  });
});
