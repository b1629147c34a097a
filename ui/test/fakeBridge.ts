// A recording stand-in for the desktop host's bridge: every call is kept, answers come from
// a table (a fixed value, or a function of the arguments), and chosen calls can be made to fail.

import type { HostBridge } from "../platform/host";

export type HostArgs = Record<string, unknown>;
type Handler = (args: HostArgs) => unknown;

export interface RecordedCall {
  name: string;
  args: HostArgs;
}

export class FakeBridge implements HostBridge {
  readonly calls: RecordedCall[] = [];
  /** What the bridge script's early app_start_state call answers; absent, as from an older host. */
  startState?: Promise<unknown>;
  private readonly handlers = new Map<string, Handler>();
  private readonly failures = new Map<string, string>();

  /** `answers`: fixed results by command name. */
  constructor(answers: Record<string, unknown> = {}) {
    for (const [name, value] of Object.entries(answers)) this.answer(name, value);
  }

  /** Answers `name` with a fixed value. */
  answer(name: string, value: unknown): this {
    return this.handle(name, () => value);
  }

  /** Answers `name` with what `handler` makes of the arguments (a throw is a host error). */
  handle(name: string, handler: Handler): this {
    this.handlers.set(name, handler);
    this.failures.delete(name);
    return this;
  }

  /** Makes `name` reject with the host's error sentence. */
  fail(name: string, sentence: string): this {
    this.failures.set(name, sentence);
    return this;
  }

  async invoke(name: string, args: HostArgs = {}): Promise<unknown> {
    this.calls.push({ name, args });
    const failure = this.failures.get(name);
    if (failure !== undefined) throw failure;
    const handler = this.handlers.get(name);
    if (handler === undefined) throw `unknown command: ${name}`;
    return handler(args);
  }

  convertFileSrc(path: string): string {
    return "asset://localhost/" + encodeURIComponent(path);
  }

  /** The arguments of every call of `name`, in order. */
  argsOf(name: string): HostArgs[] {
    return this.calls.filter((call) => call.name === name).map((call) => call.args);
  }

  names(): string[] {
    return this.calls.map((call) => call.name);
  }
}
