import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./controlledFields";
import "./effectTiming";
import { App } from "./frame/App";
import { createApplication } from "./frame/application";
import "./styles.css";

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App application={createApplication()} />
  </StrictMode>,
);
