// A small W3C WebDriver client: just the endpoints the desktop tests use.

export class WebDriverError extends Error {
  constructor(status, body) {
    super(`WebDriver ${status}: ${body?.value?.error ?? ""} ${body?.value?.message ?? JSON.stringify(body)}`);
    this.status = status;
    this.body = body;
  }
}

export class Session {
  constructor(baseUrl, id) {
    this.baseUrl = baseUrl;
    this.id = id;
  }

  /** `signal` gives up waiting, for a caller that knows the program will never connect. */
  static async create(baseUrl, capabilities, signal) {
    const answer = await request(baseUrl, "POST", "/session", { capabilities: { alwaysMatch: capabilities } }, signal);
    return new Session(baseUrl, answer.sessionId);
  }

  command(method, path, body) {
    return request(this.baseUrl, method, `/session/${this.id}${path}`, body);
  }

  title() {
    return this.command("GET", "/title");
  }

  url() {
    return this.command("GET", "/url");
  }

  navigate(url) {
    return this.command("POST", "/url", { url });
  }

  execute(script, args = []) {
    return this.command("POST", "/execute/sync", { script, args });
  }

  executeAsync(script, args = []) {
    return this.command("POST", "/execute/async", { script, args });
  }

  windowRect() {
    return this.command("GET", "/window/rect");
  }

  setWindowRect(rect) {
    return this.command("POST", "/window/rect", rect);
  }

  async findElement(css) {
    const found = await this.command("POST", "/element", { using: "css selector", value: css });
    return Object.values(found)[0];
  }

  click(elementId) {
    return this.command("POST", `/element/${elementId}/click`, {});
  }

  /** Types `text` into the element key by key, as a keyboard would. */
  sendKeys(elementId, text) {
    return this.command("POST", `/element/${elementId}/value`, { text });
  }

  async delete() {
    try {
      await request(this.baseUrl, "DELETE", `/session/${this.id}`);
    } catch {
      // The program may already have closed its window.
    }
  }
}

// The driver answers every command well within this (a script has 30 s of its own); a driver or
// program that hangs fails the test here instead of holding the whole run.
const answerTimeoutMs = 120000;

async function request(baseUrl, method, path, body, signal) {
  const answer = new AbortController();
  const timer = setTimeout(() => answer.abort(`no answer within ${answerTimeoutMs / 1000} s`), answerTimeoutMs);
  const giveUp = () => answer.abort(signal.reason);
  signal?.addEventListener("abort", giveUp, { once: true });
  try {
    const response = await fetch(baseUrl + path, {
      method,
      headers: body === undefined ? {} : { "content-type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: answer.signal,
    });
    const text = await response.text();
    const parsed = text ? JSON.parse(text) : {};
    if (!response.ok) throw new WebDriverError(response.status, parsed);
    return parsed.value;
  } catch (error) {
    if (answer.signal.aborted) throw new Error(`WebDriver ${method} ${path}: ${answer.signal.reason}`);
    throw error;
  } finally {
    clearTimeout(timer);
    signal?.removeEventListener("abort", giveUp);
  }
}
