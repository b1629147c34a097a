// The demo contacts and tasks a first start shows (all marked `sample`, cleared in one step).

import type { Contact, Task } from "./types";
import { AVATAR_PALETTE, isoDay } from "./contacts";

const GREY = "linear-gradient(135deg,#7f8b9e,#566173)";

interface SampleRow {
  id: string;
  init: string;
  name: string;
  co: string;
  title: string;
  phone: string;
  email: string;
  deal: Contact["deal"];
  source: string;
  location: string;
  tags: string[];
  createdAt: string;
  assignee: string;
  grad: string;
}

const ROWS: readonly SampleRow[] = [
  { id: "c_seed_hl", init: "HL", name: "Nguyễn Hoàng Lan", co: "Lan Chi Mart", title: "Director", phone: "0903 512 468", email: "lan.nguyen@lanchimart.vn", deal: "nego", source: "Website / Landing", location: "District 7, HCMC", tags: ["High priority", "Retail", "Q4 budget", "2 branches"], createdAt: "03/2026", assignee: "Minh", grad: AVATAR_PALETTE[0] },
  { id: "c_seed_tt", init: "TT", name: "Trần Thanh Tâm", co: "Hà Thành Foods", title: "Head of Procurement", phone: "0912 384 270", email: "tam.tran@hathanhfoods.vn", deal: "new", source: "Referral", location: "Hanoi", tags: ["Retail"], createdAt: "07/2026", assignee: "Minh", grad: AVATAR_PALETTE[1] },
  { id: "c_seed_pq", init: "PQ", name: "Lê Phú Quý", co: "Đà Lạt Green Coffee", title: "Chain Owner", phone: "0988 607 135", email: "quy@dalatgreen.vn", deal: "won", source: "Event / Webinar", location: "Da Lat", tags: ["Q4 budget"], createdAt: "05/2026", assignee: "Vy", grad: AVATAR_PALETTE[2] },
  { id: "c_seed_lm", init: "LM", name: "Phạm Lê Minh", co: "Saigon Bookhouse", title: "Deputy Director", phone: "0937 221 904", email: "minh.pham@sgbookhouse.vn", deal: "nego", source: "Google Ads", location: "HCMC", tags: ["High priority"], createdAt: "06/2026", assignee: "Vy", grad: AVATAR_PALETTE[3] },
  { id: "c_seed_vd", init: "VD", name: "Hoàng Văn Dũng", co: "Hạ Long Seafood", title: "Marketing Director", phone: "0975 813 362", email: "dung.hoang@halongseafood.vn", deal: "new", source: "Website / Landing", location: "Quang Ninh", tags: [], createdAt: "08/2026", assignee: "Minh", grad: AVATAR_PALETTE[4] },
  { id: "c_seed_dh", init: "ĐH", name: "Vũ Đức Hải", co: "Cảng Xanh Logistics", title: "CEO", phone: "0904 776 518", email: "hai.vu@cangxanh.vn", deal: "won", source: "Referral", location: "Hai Phong", tags: ["2 branches"], createdAt: "04/2026", assignee: "Vy", grad: AVATAR_PALETTE[5] },
  { id: "c_seed_bn", init: "BN", name: "Đặng Bảo Ngọc", co: "Ngọc Bảo Cosmetics", title: "Founder", phone: "0966 142 857", email: "ngoc@ngocbao.vn", deal: "nego", source: "Event / Webinar", location: "HCMC", tags: ["Retail"], createdAt: "06/2026", assignee: "Minh", grad: AVATAR_PALETTE[6] },
  { id: "c_seed_ht", init: "HT", name: "Bùi Hữu Thắng", co: "Bình Dương Furniture", title: "Manager", phone: "0918 330 746", email: "thang.bui@bdfurniture.vn", deal: "lost", source: "Google Ads", location: "Binh Duong", tags: [], createdAt: "03/2026", assignee: "Vy", grad: GREY },
  { id: "c_seed_nt", init: "NT", name: "Ngô Thị Nhật Thu", co: "Mekong Agri Supply", title: "Sales Director", phone: "0949 528 613", email: "thu.ngo@mekongagri.vn", deal: "new", source: "Website / Landing", location: "Can Tho", tags: ["High priority"], createdAt: "08/2026", assignee: "Minh", grad: AVATAR_PALETTE[7] },
];

const HL_NOTE =
  "Decides fast but wants an ROI comparison before signing. The chief accountant makes the final decision — offer instalments. Aim to close before 15/09 for a Q4 launch.";

export function sampleContacts(): Contact[] {
  return ROWS.map((row) => {
    const contact: Contact = { ...row, tags: [...row.tags], sample: true, timeline: [] };
    if (row.id === "c_seed_hl") {
      contact.note = HL_NOTE;
      contact.timeline = [
        { id: "tl_hl_1", kind: "meet", title: "Meeting — 200M package quote", date: "24/08/2026", text: "Presented the proposal. The client asked for an 8% discount and 12 months of maintenance." },
        { id: "tl_hl_2", kind: "email", title: "Email — sent capability profile", date: "19/08/2026", text: "Sent the company profile and three case studies; the client replied to schedule a meeting." },
        { id: "tl_hl_3", kind: "call", title: "Call — needs discovery", date: "12/08/2026", text: "14-minute call: inventory management for 2 branches, budget planned for Q4/2026." },
        { id: "tl_hl_4", kind: "note", title: "Contact came in via the website form", date: "05/08/2026", text: "Registered through the landing page; source Google Ads." },
      ];
    }
    return contact;
  });
}

/** The demo tasks, due today and in three days from `now`. */
export function sampleTasks(now: Date): Task[] {
  const inDays = (days: number) => isoDay(new Date(now.getFullYear(), now.getMonth(), now.getDate() + days));
  return [
    { id: "t_seed_1", contactId: "c_seed_hl", name: "Call to settle the 8% discount and maintenance terms", kind: "call", metaText: "Call · owner: Minh", dueDate: inDays(0), done: false, sample: true },
    { id: "t_seed_2", contactId: "c_seed_hl", name: "Send the ROI sheet and instalment contract to the chief accountant", kind: "email", metaText: "Email · owner: Minh", dueDate: inDays(3), done: false, sample: true },
    { id: "t_seed_3", contactId: "c_seed_hl", name: "Prepare the capability profile and case studies", kind: "doc", metaText: "Completed 19/08", done: true, sample: true },
  ];
}
