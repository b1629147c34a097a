import { useEffect, useRef, useState } from "react";
import type { KeyboardEvent } from "react";
import { announceSettingChanged } from "../data/events";
import { useLang } from "../shell/useLang";
import { requestSignInCode, verifySignInCode } from "./account";
import { TOKEN_SETTING } from "./authToken";
import { onSignInRequested } from "./cloudEvents";
import { canVerify, cleanCode, isValidEmail, messageOf } from "./signInRules";
import "./cloud.css";
import { Dialog } from "../kit/Dialog";

type Step = "email" | "code" | "done";

const CLOSE_AFTER_SIGN_IN_MS = 900;

/**
 * The e-mail code sign-in, hidden until `korvane:signin` arrives. While `held` (another dialog has
 * the window, such as the product tour) a request waits and the dialog opens once it is let go.
 */
export function SignInDialog({ held = false }: { held?: boolean } = {}) {
  const { t } = useLang();
  const [requested, setRequested] = useState(false);
  const [step, setStep] = useState<Step>("email");
  const [email, setEmail] = useState("");
  const [code, setCode] = useState("");
  const [error, setError] = useState("");
  const [busy, setBusy] = useState(false);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(
    () =>
      onSignInRequested(() => {
        clearTimeout(closeTimer.current);
        setStep("email");
        setCode("");
        setError("");
        setRequested(true);
      }),
    [],
  );
  useEffect(() => () => clearTimeout(closeTimer.current), []);

  if (!requested || held) return null;

  const address = email.trim();
  const sendDisabled = busy || !isValidEmail(email);
  const verifyDisabled = busy || !canVerify(code);

  const send = async (): Promise<void> => {
    if (sendDisabled) return;
    setError("");
    setBusy(true);
    try {
      await requestSignInCode(address);
      setStep("code");
    } catch (failure) {
      setError(messageOf(failure, "Couldn't send the code."));
    } finally {
      setBusy(false);
    }
  };

  const verify = async (): Promise<void> => {
    if (verifyDisabled) return;
    setError("");
    setBusy(true);
    try {
      await verifySignInCode(address, code.trim());
      setStep("done");
      announceSettingChanged(TOKEN_SETTING);
      closeTimer.current = setTimeout(() => setRequested(false), CLOSE_AFTER_SIGN_IN_MS);
    } catch (failure) {
      setError(messageOf(failure, "Invalid or expired code."));
    } finally {
      setBusy(false);
    }
  };

  const onEnter = (action: () => Promise<void>) => (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") void action();
  };
  const close = (): void => setRequested(false);
  const errorLine = error ? (
    <p className="signin-error" role="alert">
      {error}
    </p>
  ) : null;

  return (
    <Dialog
      title={t("auth.title", "Sign in / Create account")}
      onDismiss={close}
      closeLabel={t("common.close", "Close")}
      className="signin-card"
      testId="signin"
      width={380}
    >
        {step === "email" ? (
          <>
            <p className="signin-sub">{t("auth.emailSub", "We'll email you a 6-digit code. No password needed.")}</p>
            <input
              className="signin-field"
              type="email"
              autoFocus
              value={email}
              disabled={busy}
              placeholder={t("auth.emailPlaceholder", "you@example.com")}
              onChange={(event) => setEmail(event.target.value)}
              onKeyDown={onEnter(send)}
            />
            {errorLine}
            <button type="button" className="signin-submit" disabled={sendDisabled} onClick={() => void send()}>
              {busy ? t("auth.sending", "Sending…") : t("auth.sendCode", "Send code")}
            </button>
          </>
        ) : null}
        {step === "code" ? (
          <>
            <p className="signin-sub">
              {t("auth.codeSub", "Enter the 6-digit code sent to")} <b>{address}</b>.
            </p>
            <input
              className="signin-field"
              inputMode="numeric"
              autoComplete="one-time-code"
              autoFocus
              value={code}
              disabled={busy}
              placeholder="123456"
              onChange={(event) => setCode(cleanCode(event.target.value))}
              onKeyDown={onEnter(verify)}
            />
            {errorLine}
            <button type="button" className="signin-submit" disabled={verifyDisabled} onClick={() => void verify()}>
              {busy ? t("auth.verifying", "Verifying…") : t("auth.verify", "Verify & sign in")}
            </button>
            <button type="button" className="signin-link" disabled={busy} onClick={() => void send()}>
              {t("auth.resend", "Resend code")}
            </button>
          </>
        ) : null}
        {step === "done" ? <p className="signin-sub">{t("auth.done", "Signed in — welcome!")}</p> : null}
    </Dialog>
  );
}
