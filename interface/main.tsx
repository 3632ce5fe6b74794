import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./controlledFields";
import "./effectTiming";
import { App } from "./frame/App";
import { createApplication } from "./frame/application";
import { addGlyphFaces } from "./frame/glyphFont";
import "./styles.css";

addGlyphFaces(document.fonts);

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <App application={createApplication()} />
  </StrictMode>,
);
