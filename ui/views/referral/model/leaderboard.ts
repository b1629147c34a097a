// The sample leaderboard: four made-up referrers and the user's own row.

export interface SampleReferrer {
  name: string;
  initials: string;
  friends: number;
}

export const SAMPLE_REFERRERS: readonly SampleReferrer[] = [
  { name: "Trần Minh Anh", initials: "TA", friends: 41 },
  { name: "Lê Hoàng Nam", initials: "LN", friends: 33 },
  { name: "Phạm Thu Hà", initials: "PH", friends: 27 },
  { name: "Võ Quốc Bảo", initials: "VB", friends: 15 },
];

/** The user's row shows the app's sample name and the rail's placeholder initials. */
export const SAMPLE_SELF = { name: "Korvane", initials: "KV" } as const;
