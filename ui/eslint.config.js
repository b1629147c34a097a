// Lint of the UI: typescript-eslint's recommended rules, and the layer rules of the UI folders.
//
// Layers run one way, each importing only from the layers under it:
//   platform → data/documents/export/kit/search → shell/cloud/wallet → views → app root
// `views/common` holds what several views share; a view never imports another view.
// Only `platform` calls the host: the bridge object and the command names live there, and the
// rest of the UI calls the typed functions it exports.

import boundaries from "eslint-plugin-boundaries";
import tseslint from "typescript-eslint";

const elements = [
  { type: "platform", pattern: "platform", partialMatch: false },
  { type: "data", pattern: "data", partialMatch: false },
  { type: "documents", pattern: "documents", partialMatch: false },
  { type: "export", pattern: "export", partialMatch: false },
  { type: "kit", pattern: "kit", partialMatch: false },
  { type: "search", pattern: "search", partialMatch: false },
  { type: "shell", pattern: "shell", partialMatch: false },
  { type: "cloud", pattern: "cloud", partialMatch: false },
  { type: "wallet", pattern: "wallet", partialMatch: false },
  { type: "views-common", pattern: "views/common", partialMatch: false },
  { type: "view", pattern: "views/*", partialMatch: false, capture: ["view"] },
  { type: "app", pattern: "app", partialMatch: false },
  { type: "test-support", pattern: "test", partialMatch: false },
  { type: "assets", pattern: "assets", partialMatch: false },
];

const below = {
  platform: [],
  data: ["platform"],
  documents: ["platform"],
  // Folds header and file names with the search's `fold` (no case, tone marks or đ).
  export: ["platform", "search"],
  // The shared components and design tokens: nothing above the data layer.
  kit: ["platform", "data"],
  // Matching and the index (pure code and its worker): imports nothing of the app. Its `fold` is
  // the one folding of text for comparison (case, tone marks, đ) that every layer above uses.
  search: [],
  shell: ["platform", "data", "documents", "export", "kit", "search", "cloud", "wallet"],
  cloud: ["platform", "data", "documents", "export", "kit", "search", "shell", "wallet"],
  wallet: ["platform", "data", "documents", "export", "kit", "search", "shell", "cloud"],
  "views-common": ["platform", "data", "documents", "export", "kit", "search", "shell", "cloud", "wallet", "assets"],
  view: ["platform", "data", "documents", "export", "kit", "search", "shell", "cloud", "wallet", "views-common", "assets"],
  app: ["platform", "data", "documents", "export", "kit", "search", "shell", "cloud", "wallet", "views-common", "view", "assets"],
  "test-support": ["platform", "data", "documents", "search", "shell", "cloud", "wallet"],
};

const layerPolicies = Object.entries(below).map(([from, to]) => ({
  from: { element: { type: from } },
  allow: { to: { element: { types: ["assets", ...to] } } },
}));

const layerMessage =
  "ui/{{ from.element.path }} may not import ui/{{ to.element.path }}: layers import only downwards " +
  "(platform → data/documents/export/kit/search → shell/cloud/wallet → views → app), and a view never imports another view";

// Tests and test support set a layer up from any layer under the views (a data test may close the
// window through the shell), and may take the app's module list from the app root; a view's tests
// still never reach into another view.
const testPolicy = {
  from: { file: { categories: "test" } },
  allow: {
    to: {
      element: {
        types: [
          "platform",
          "data",
          "documents",
          "export",
          "kit",
          "search",
          "shell",
          "cloud",
          "wallet",
          "views-common",
          "test-support",
          "app",
          "assets",
        ],
      },
    },
  },
};

export default tseslint.config(
  { ignores: ["dist/**", "node_modules/**", "public/**", "documents/fixtures/**", "vite.config.ts"] },
  ...tseslint.configs.recommended.map((config) => ({ ...config, files: ["**/*.{ts,tsx}"] })),
  {
    files: ["**/*.{ts,tsx}"],
    languageOptions: {
      parser: tseslint.parser,
      parserOptions: { ecmaVersion: "latest", sourceType: "module" },
    },
    plugins: { boundaries },
    settings: {
      "boundaries/elements": elements,
      "boundaries/files": [{ pattern: ["**/*.test.{ts,tsx}", "**/test/**", "**/testing/**"], category: "test" }],
      "import/resolver": { node: { extensions: [".ts", ".tsx", ".js", ".mjs"] } },
    },
    rules: {
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", varsIgnorePattern: "^_", ignoreRestSiblings: true }],
      "boundaries/dependencies": ["error", { default: "disallow", message: layerMessage, policies: [...layerPolicies, testPolicy] }],
      // A new folder takes its place in `elements` and `below` before it holds code.
      "boundaries/no-unknown-files": "error",
      "boundaries/no-unknown-dependencies": "error",
    },
  },
  {
    // Only the platform layer calls the host. Everywhere else calls the typed functions it exports.
    files: ["**/*.{ts,tsx}"],
    ignores: ["platform/**"],
    rules: {
      "no-restricted-imports": [
        "error",
        {
          patterns: [
            {
              group: ["**/platform/host"],
              importNames: ["invoke"],
              message: "Only ui/platform calls host commands: add a typed function to ui/platform and call that.",
            },
          ],
        },
      ],
    },
  },
  {
    // Tests install a fake bridge object; the rest never touches it and never calls `invoke`.
    files: ["**/*.{ts,tsx}"],
    ignores: ["platform/**", "**/*.test.{ts,tsx}", "test/**", "**/test/**", "**/testing/**"],
    rules: {
      "no-restricted-syntax": [
        "error",
        {
          selector: "Identifier[name='__KORVANE_HOST__']",
          message: "Only ui/platform/host.ts touches the host's bridge object.",
        },
        {
          selector: "CallExpression[callee.property.name='invoke']",
          message: "Only ui/platform calls host commands: add a typed function to ui/platform and call that.",
        },
      ],
    },
  },
);
