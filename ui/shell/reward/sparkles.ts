/** The card's six stars: x and y in % of the card, size in px, animation delay in s. */
export const sparkles: ReadonlyArray<{ x: number; y: number; size: number; delay: number }> = [
  { x: 8, y: 22, size: 16, delay: 0 },
  { x: 84, y: 14, size: 20, delay: 0.12 },
  { x: 20, y: 78, size: 13, delay: 0.22 },
  { x: 92, y: 66, size: 15, delay: 0.3 },
  { x: 50, y: 6, size: 18, delay: 0.08 },
  { x: 68, y: 88, size: 12, delay: 0.34 },
];
