import type { FormEvent } from "react";
import { useCallback, useMemo, useRef, useState } from "react";
import type { FieldBinding } from "./Field";

export type FormValues = Record<string, unknown>;
/** A message per field that is wrong; fields that are fine are absent. */
export type FormErrors<V extends FormValues> = Partial<Record<keyof V & string, string>>;

export interface FormOptions<V extends FormValues> {
  initial: V;
  /** The messages for the values as they stand; run on every change, shown once a field was left. */
  validate?(values: V): FormErrors<V>;
}

export interface Form<V extends FormValues> {
  values: V;
  /** The messages of the fields the user has left, or of all fields after a submit. */
  errors: FormErrors<V>;
  touched: Partial<Record<keyof V & string, boolean>>;
  /** A value differs from the initial values (or from those of the last reset). */
  dirty: boolean;
  /** True while an asynchronous submit runs. */
  submitting: boolean;
  set<K extends keyof V & string>(name: K, value: V[K]): void;
  /** The props that bind a kit field to one value: `<TextField {...form.field("name")} label="Name" />`. */
  field<K extends keyof V & string>(name: K): FieldBinding<V[K]> & { name: K; error: string | undefined };
  /** A form's submit handler: shows every message, moves the focus to the first field in error, or calls `onSubmit`. */
  handleSubmit(onSubmit: (values: V) => void | Promise<void>): (event?: FormEvent) => void;
  /** Back to `next` (which becomes the new starting point) or to the initial values, with nothing touched. */
  reset(next?: V): void;
}

function sameValue(a: unknown, b: unknown): boolean {
  if (Object.is(a, b)) return true;
  if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return false;
  return JSON.stringify(a) === JSON.stringify(b);
}

interface Handlers {
  onChange(value: unknown): void;
  onBlur(): void;
  onInputError(message: string | null): void;
  controlRef(element: HTMLElement | null): void;
}

/** The values, messages and bindings of one form of kit fields. */
export function useForm<V extends FormValues>({ initial, validate }: FormOptions<V>): Form<V> {
  const [values, setValues] = useState<V>(initial);
  const [start, setStart] = useState<V>(initial);
  const [touched, setTouched] = useState<Partial<Record<keyof V & string, boolean>>>({});
  const [inputErrors, setInputErrors] = useState<Partial<Record<keyof V & string, string>>>({});
  const [submitting, setSubmitting] = useState(false);
  const latest = useRef(values);
  latest.current = values;
  const validator = useRef(validate);
  validator.current = validate;
  const controls = useRef(new Map<string, HTMLElement>());
  const handlers = useRef(new Map<string, Handlers>());

  const allErrors = useCallback(
    (of: V, typed: Partial<Record<keyof V & string, string>>): FormErrors<V> => ({ ...(validator.current?.(of) ?? {}), ...typed }),
    [],
  );
  const current = useMemo(() => allErrors(values, inputErrors), [allErrors, values, inputErrors]);
  const errors = useMemo(() => {
    const shown: FormErrors<V> = {};
    for (const name of Object.keys(current) as (keyof V & string)[]) {
      if (touched[name]) shown[name] = current[name];
    }
    return shown;
  }, [current, touched]);

  const set = useCallback(<K extends keyof V & string>(name: K, value: V[K]) => {
    setValues((previous) => (Object.is(previous[name], value) ? previous : { ...previous, [name]: value }));
  }, []);

  const handlersOf = useCallback(
    (name: keyof V & string): Handlers => {
      let bound = handlers.current.get(name);
      if (bound === undefined) {
        bound = {
          onChange: (value) => set(name, value as V[typeof name]),
          onBlur: () => setTouched((previous) => (previous[name] ? previous : { ...previous, [name]: true })),
          onInputError: (message) =>
            setInputErrors((previous) => {
              if ((previous[name] ?? null) === message) return previous;
              const next = { ...previous };
              if (message === null) delete next[name];
              else next[name] = message;
              return next;
            }),
          controlRef: (element) => {
            if (element === null) controls.current.delete(name);
            else controls.current.set(name, element);
          },
        };
        handlers.current.set(name, bound);
      }
      return bound;
    },
    [set],
  );

  const field = <K extends keyof V & string>(name: K) => {
    const bound = handlersOf(name);
    return {
      name,
      value: values[name],
      error: errors[name],
      onChange: bound.onChange as (value: V[K]) => void,
      onBlur: bound.onBlur,
      onInputError: bound.onInputError,
      controlRef: bound.controlRef,
    };
  };

  // Read through a ref so that a submit started from an old render sees the newest input errors.
  const typedErrors = useRef(inputErrors);
  typedErrors.current = inputErrors;

  const handleSubmit = useCallback(
    (onSubmit: (values: V) => void | Promise<void>) => (event?: FormEvent) => {
      event?.preventDefault();
      const now = latest.current;
      const found = allErrors(now, typedErrors.current);
      const names = Object.keys(now) as (keyof V & string)[];
      setTouched(Object.fromEntries(names.map((name) => [name, true])) as Partial<Record<keyof V & string, boolean>>);
      const first = names.find((name) => found[name] !== undefined);
      if (first !== undefined) {
        controls.current.get(first)?.focus();
        return;
      }
      const done = onSubmit(now);
      if (done instanceof Promise) {
        setSubmitting(true);
        // A submit that fails says so itself; the form only stops being busy.
        const idle = () => setSubmitting(false);
        void done.then(idle, idle);
      }
    },
    [allErrors],
  );

  const reset = useCallback(
    (next?: V) => {
      const to = next ?? start;
      setValues(to);
      setStart(to);
      setTouched({});
      setInputErrors({});
    },
    [start],
  );

  const dirty = useMemo(() => Object.keys(values).some((name) => !sameValue(values[name], start[name])), [values, start]);

  return { values, errors, touched, dirty, submitting, set, field, handleSubmit, reset };
}
