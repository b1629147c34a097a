import type { Dictionary, Translation } from "../../../shell/dictionaryTypes";

// The duplicate finder's texts; they belong to the Files dictionary, which merges this one in.
const en = {
  "files.dup.scanTitle": "Scan this folder for duplicate files",
  "files.dup.find": "Find duplicates",
  "files.dup.subPre": "In",
  "files.dup.subPost": "· matched by size, name and contents, up to {n} levels deep",
  "files.dup.scanning": "Scanning…",
  "files.dup.comparing": "Comparing contents…",
  "files.dup.files": "files",
  "files.dup.cancelledTitle": "Scan cancelled",
  "files.dup.cancelledDesc": "The duplicate scan was stopped after {n} files. Run it again to finish.",
  "files.dup.rescan": "Rescan",
  "files.dup.noneTitle": "No duplicates found",
  "files.dup.noneDesc": "Nothing in this folder shares the same size, name and contents.",
  "files.dup.uncomparedOne": "1 file that shares its name and size with another could not be read, so it is not listed as a copy.",
  "files.dup.uncomparedMany": "{n} files that share a name and size with others could not be read, so they are not listed as copies.",
  "files.dup.groupsOne": "duplicate group",
  "files.dup.groupsMany": "duplicate groups",
  "files.dup.wasted": "wasted space",
  "files.dup.scanAgain": "Scan again",
  "files.dup.copies": "copies",
} as const;

const vi: Translation<typeof en> = {
  "files.dup.scanTitle": "Quét thư mục này để tìm tệp trùng lặp",
  "files.dup.find": "Tìm trùng lặp",
  "files.dup.subPre": "Trong",
  "files.dup.subPost": "· khớp theo kích thước, tên và nội dung, sâu tối đa {n} cấp",
  "files.dup.scanning": "Đang quét…",
  "files.dup.comparing": "Đang so sánh nội dung…",
  "files.dup.files": "tập tin",
  "files.dup.cancelledTitle": "Đã hủy quét",
  "files.dup.cancelledDesc": "Đã dừng quét trùng lặp sau {n} tập tin. Chạy lại để hoàn tất.",
  "files.dup.rescan": "Quét lại",
  "files.dup.noneTitle": "Không tìm thấy bản trùng",
  "files.dup.noneDesc": "Không có gì trong thư mục này trùng cả kích thước, tên và nội dung.",
  "files.dup.uncomparedOne": "Không đọc được 1 tập tin cùng tên và kích thước với tập tin khác, nên nó không được liệt kê là bản trùng.",
  "files.dup.uncomparedMany": "Không đọc được {n} tập tin cùng tên và kích thước với tập tin khác, nên chúng không được liệt kê là bản trùng.",
  "files.dup.groupsOne": "nhóm trùng",
  "files.dup.groupsMany": "nhóm trùng",
  "files.dup.wasted": "dung lượng lãng phí",
  "files.dup.scanAgain": "Quét lại",
  "files.dup.copies": "bản",
};

export const duplicatesDictionary: Dictionary<typeof en> = { en, vi };

export type DuplicatesTextKey = keyof typeof en;
