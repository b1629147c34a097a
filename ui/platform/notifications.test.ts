import { afterEach, describe, expect, it } from "vitest";
import { FakeBridge } from "../test/fakeBridge";
import { setHostBridgeForTests } from "./host";
import { postSystemNotification } from "./notifications";

afterEach(() => setHostBridgeForTests(undefined));

const granted = "plugin:notification|is_permission_granted";
const request = "plugin:notification|request_permission";
const post = "plugin:notification|notify";

describe("system notifications", () => {
  it.each([
    ["already permitted", true, "granted", [granted, post]],
    ["permitted on request", false, "granted", [granted, request, post]],
    ["refused", false, "denied", [granted, request]],
  ])("%s: calls %j", async (_case, isGranted, answer, expected) => {
    const bridge = new FakeBridge({ [granted]: isGranted, [request]: answer, [post]: null });
    setHostBridgeForTests(bridge);
    await postSystemNotification("Answer ready", "Your chat has a reply");
    expect(bridge.names()).toEqual(expected);
    if (expected.includes(post)) expect(bridge.argsOf(post)).toEqual([{ title: "Answer ready", body: "Your chat has a reply" }]);
  });

  it("swallows a failing notification service", async () => {
    setHostBridgeForTests(new FakeBridge({ [granted]: true }).fail(post, "Couldn't show the notification: no bus"));
    await expect(postSystemNotification("t", "b")).resolves.toBeUndefined();
  });

  it("does nothing outside the desktop host", async () => {
    await expect(postSystemNotification("t", "b")).resolves.toBeUndefined();
  });
});
