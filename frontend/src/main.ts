import "./styles/index.css";
document.addEventListener("DOMContentLoaded", () => {});
