import { isDesktop } from "../platform/host";

export function App() {
  return (
    <main className="app">
      <h1>Korvane</h1>
      <p>{isDesktop ? "Desktop host connected." : "Running in a browser."}</p>
    </main>
  );
}
