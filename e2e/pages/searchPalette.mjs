// The search palette driven from the keyboard alone: key presses go through the driver's input
// actions to whatever has the focus, as a person's keyboard would.

const KEY = { Control: "\uE009", Enter: "\uE007", Escape: "\uE00C", ArrowDown: "\uE015", ArrowUp: "\uE013" };

export class SearchPalette {
  constructor(app) {
    this.app = app;
  }

  /** Presses the keys together (held in order, released in reverse). */
  async press(...keys) {
    const values = keys.map((key) => KEY[key] ?? key);
    const actions = [...values.map((value) => ({ type: "keyDown", value })), ...[...values].reverse().map((value) => ({ type: "keyUp", value }))];
    await this.app.session.command("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions }] });
    await this.app.session.command("DELETE", "/actions");
  }

  async open() {
    await this.press("Control", "k");
    await this.app.waitFor(`document.activeElement?.matches('[data-testid="search-palette"] [role="combobox"]')`);
  }

  /** Types into the focused field key by key and waits until the results for the whole text are shown. */
  async type(text) {
    for (const char of text) await this.press(char);
    await this.app.waitFor(`document.querySelector('[data-testid="search-palette"] [role="listbox"]')?.dataset.query === ${JSON.stringify(text)}`);
  }

  isOpen() {
    return this.app.session.execute(`return !!document.querySelector('[data-testid="search-palette"]');`);
  }

  /** Each group's heading and its options (record id or command id, and the marked words). */
  groups() {
    return this.app.session.execute(`
      return Array.from(document.querySelectorAll('[data-testid="search-palette"] [role="group"]')).map((group) => ({
        heading: group.getAttribute("aria-label"),
        options: Array.from(group.querySelectorAll('[role="option"]')).map((option) => ({
          id: option.dataset.recordId ?? option.dataset.command,
          selected: option.getAttribute("aria-selected") === "true",
          marks: Array.from(option.querySelectorAll("mark")).map((mark) => mark.textContent),
          text: option.textContent,
        })),
      }));`);
  }

  selectedId() {
    return this.app.session.execute(
      `const option = document.querySelector('[data-testid="search-palette"] [role="option"][aria-selected="true"]');
       return option ? (option.dataset.recordId ?? option.dataset.command) : null;`,
    );
  }

  /** Moves down the list until the option with `id` is selected. */
  async moveTo(id) {
    for (let step = 0; step < 40; step++) {
      if ((await this.selectedId()) === id) return;
      await this.press("ArrowDown");
    }
    throw new Error(`no option ${id} in the palette`);
  }

  /** Chooses the option with `id` by keyboard; the palette closes. */
  async choose(id) {
    await this.moveTo(id);
    await this.press("Enter");
    await this.app.waitFor(`!document.querySelector('[data-testid="search-palette"]')`);
  }
}
